#pragma once
// The local wallet service (bastrow-dev-services) as a child process on a free port, with
// its test controls, for tests that talk to it over real HTTP.
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
class Client;
}

namespace wallettest {

class DevServices {
public:
    static constexpr const char* kPassword = "wallet-test-password";
    static constexpr const char* kAda = "ada@demo.test";  // 1000 Zindles
    static constexpr const char* kBen = "ben@demo.test";  // 50 Zindles

    // Starts the service with its data and the generated configuration in dir (removed again
    // when the service stops); throws when it does not come up.
    explicit DevServices(const std::filesystem::path& dir);
    ~DevServices();
    DevServices(const DevServices&) = delete;
    DevServices& operator=(const DevServices&) = delete;

    const std::string& BaseUrl() const { return baseUrl_; }
    // The configuration the service wrote (wallet.app_id, wallet.server_token, ...).
    const std::filesystem::path& ConfigFile() const { return configFile_; }
    std::string Config(const std::string& key) const;

    // Test controls. A fault (kind "status", "delay", "drop" or "malformed") applies to the
    // next `count` calls of the route; body (JSON text) replaces a status reply's body.
    void AddFault(const std::string& route, const std::string& kind, int status = 0, int count = 1,
                  int delayMs = 0, std::optional<std::string> body = std::nullopt);
    // The same with every field a rule has: phase "before" (the call does nothing) or "after" (it
    // is processed, then its reply is replaced), the status line's reason phrase, the method.
    struct Fault {
        std::string route;
        std::string kind;
        std::string phase = "before";
        int status = 0;
        int count = 1;
        int delayMs = 0;
        std::string reason;
        std::string method;
    };
    void Add(const Fault& fault);
    void ClearFaults();
    // Requests the service saw on the wire ("POST /v1/requests"), of paths under route ("/v1/**").
    std::vector<std::string> RequestsSeen(const std::string& route = "/v1/**");
    void ClearRequestsSeen();
    // Each refresh answers a new refresh token and ends the old one (reuse ends them all).
    void SetRotateRefreshTokens(bool rotate);
    // Every movement of Zindles: {kind, from, to, amount, ...} (JSON text values).
    std::vector<std::map<std::string, std::string>> Ledger();
    // Every account as {address, zindles, rewardAmount, userId, email, isGuest} (JSON text values).
    std::vector<std::map<std::string, std::string>> Accounts();
    std::map<std::string, std::string> AccountOf(const std::string& email);
    void SetBalance(const std::string& address, long long zindles, long long rewardAmount);
    // A transfer request's state: {status, txId, tokens, description, ...}.
    std::map<std::string, std::string> Request(const std::string& id);
    void Expire(const std::vector<std::string>& kinds);

    httplib::Client& Http();

private:
    std::filesystem::path dir_;
    pid_t pid_ = -1;
    std::string baseUrl_;
    std::filesystem::path configFile_;
    std::map<std::string, std::string> config_;
    std::unique_ptr<httplib::Client> http_;
};

}  // namespace wallettest

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace devservices {

// A wallet user created on first start so that a newcomer can sign in at once.
struct DemoUser {
    std::string displayName;
    std::string email;
    std::int64_t zindles = 0;
};

// Everything the service can be told on its command line.
struct ServiceConfig {
    int port = 0;  // 0: the system picks a free one
    std::filesystem::path dataFile;
    std::filesystem::path configOut;  // where the game's local configuration is written
    std::filesystem::path certFile;   // both set: HTTPS
    std::filesystem::path keyFile;
    bool testControl = false;
    bool quiet = false;             // no request log
    bool demoScores = false;        // other players on the leaderboard, for a local run that looks lived in
    int threads = 16;               // request threads kept ready; more start under load
    int maxConnections = 200;       // open connections beyond this are answered 503
    int headerTimeoutMs = 10'000;   // a request's head must arrive within this
    int requestTimeoutMs = 30'000;  // and the whole request within this
    bool rotateRefreshTokens = false;

    std::vector<DemoUser> demoUsers = {
        {"Ada Demo", "ada@demo.test", 1000},
        {"Ben Demo", "ben@demo.test", 50},
    };
    std::string demoPassword = "bastrow-demo";
    std::int64_t guestZindles = 500;
    std::int64_t newUserZindles = 1000;
    std::int64_t gameZindles = 1'000'000;

    std::string titleId;                    // empty: generated once and kept in the data file
    std::vector<std::string> redirectUris;  // empty: any app scheme ("name://...") is accepted

    // A config for an isolated run (tests): data and configuration files inside `dir`, no request log.
    static ServiceConfig ForDirectory(const std::filesystem::path& dir);

    // Where the state lives unless --data says otherwise: $XDG_DATA_HOME/bastrow/dev-services.sqlite3.
    static std::filesystem::path DefaultDataFile();

    struct ParseResult;
    static ParseResult Parse(const std::vector<std::string>& args);
    static std::string Usage();
};

struct ServiceConfig::ParseResult {
    std::optional<ServiceConfig> config;  // empty on an error or --help
    bool help = false;
    std::string error;
};

}  // namespace devservices

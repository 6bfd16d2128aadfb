/*
 * Runs the wallet services as a child process and steers them over HTTP. The constructor starts
 * the program, waits for the line that names its address, and only then reads the settings file
 * and creates the HTTP client that all later calls share. The control methods use the
 * /test-control routes, and a failed control call throws, so a test cannot go on with a setup that
 * never happened. The destructor kills the child and deletes its folder, so the object must
 * outlive everything that uses the address.
 */
#include "wallet/support/DevServices.h"

#include <fcntl.h>
#include <httplib.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>

#include "net/Json.h"

namespace wallettest {

namespace {

// Lines without '=' are skipped, and a repeated key keeps its last value. The split is at the
// first '=', so "a = b=c" gives "a" the value "b=c". A file that cannot be opened gives an empty
// map.
std::map<std::string, std::string> ReadConfig(const std::filesystem::path& file) {
    std::map<std::string, std::string> out;
    std::ifstream in(file);
    std::string line;
    auto trim = [](std::string s) {
        const auto b = s.find_first_not_of(" \t");
        // The carriage return is stripped at the end only, which is where a file with Windows line
        // ends has it.
        const auto e = s.find_last_not_of(" \t\r");
        return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    };
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        if (eq != std::string::npos) out[trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
    }
    return out;
}

// Strings lose their quotes and everything else becomes its JSON text, so 5 turns into "5" and
// true into "true". Tests can then compare all fields as strings.
std::map<std::string, std::string> Flat(const nlohmann::json& obj) {
    std::map<std::string, std::string> out;
    for (auto it = obj.begin(); it != obj.end(); ++it)
        out[it.key()] = it->is_string() ? it->get<std::string>() : it->dump();
    return out;
}

// The text in what is added to the exception, since the status alone would not tell which control
// call failed.
nlohmann::json Json(const httplib::Result& r, const char* what) {
    if (!r || r->status != 200) throw std::runtime_error(std::string("test control failed: ") + what);
    auto parsed = net::ParseJson(r->body);
    if (!parsed) throw std::runtime_error(std::string("test control answered no JSON: ") + what);
    return *parsed;
}

}  // namespace

DevServices::DevServices(const std::filesystem::path& dir) : dir_(dir) {
    std::filesystem::create_directories(dir);
    configFile_ = dir / "local.conf";
    const std::string data = (dir / "dev-services.sqlite3").string();
    const std::string conf = configFile_.string();
    // Port 0 lets the system pick a free one, so test processes can run side by side; the real
    // address is then known only from the child's output.
    std::vector<std::string> args = {BASTROW_DEV_SERVICES,
                                     "--port",
                                     "0",
                                     "--data",
                                     data,
                                     "--config-out",
                                     conf,
                                     "--test-control",
                                     "--quiet",
                                     "--threads",
                                     "4",
                                     "--demo-password",
                                     kPassword};
    // argv points into the strings of args, so args must stay unchanged until execv. The closing
    // null pointer is how execv finds the end.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Built before the fork, like argv: if the test process has other threads, the child may not
    // allocate memory between fork and exec.
    const std::string logFile = (dir / "dev-services.log").string();
    int out[2];
    // Both pipe ends close by themselves on exec. The copy that dup2 puts on standard output does
    // not inherit that flag and stays open for the service.
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork");
    if (pid_ == 0) {
        // The service ends with the test process, however that ends, and holds none of its
        // output streams open.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the test process ended before prctl took effect, the death signal would never come. A
        // changed parent id reveals that case, and the child leaves.
        if (::getppid() != parent) ::_exit(127);
        const int err = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out[1], STDOUT_FILENO);
        if (err >= 0) ::dup2(err, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);

    // The first line names the address.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The address line may arrive in pieces, so the loop collects until a line break. The poll
    // waits at most 100 ms at a time, so the 30 s limit is still checked while the child is
    // silent.
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char buffer[256];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        // Zero means end of file: the child ended without finishing its line. This can be seen
        // only because the parent has closed its own copy of the writing end.
        if (n <= 0) break;
        line.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    const std::string prefix = "listening on ";
    const auto at = line.find(prefix);
    // The child is killed and reaped here because the destructor does not run when a constructor
    // throws.
    if (at == std::string::npos) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        throw std::runtime_error("bastrow-dev-services did not start: " + line);
    }
    baseUrl_ = line.substr(at + prefix.size(), line.find('\n', at) - at - prefix.size());
    // Read only now: the service must have written the file by the time it prints its address.
    config_ = ReadConfig(configFile_);
    http_ = std::make_unique<httplib::Client>(baseUrl_);
    http_->set_connection_timeout(5);
    http_->set_read_timeout(30);
}

DevServices::~DevServices() {
    http_.reset();
    if (pid_ > 0) {
        // Its state is a throw-away file: no need to wait out its keep-alive connections.
        ::kill(pid_, SIGKILL);
        // Waiting reaps the child and makes sure that it no longer writes into the folder that is
        // deleted next.
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    // With an error code, remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

std::string DevServices::Config(const std::string& key) const {
    auto it = config_.find(key);
    // An unknown key gives an empty string, not an error, so a misspelt key shows up only in the
    // comparison that uses it.
    return it == config_.end() ? std::string() : it->second;
}

httplib::Client& DevServices::Http() {
    return *http_;
}

void DevServices::AddFault(const std::string& route, const std::string& kind, int status, int count,
                           int delayMs, std::optional<std::string> replyBody) {
    nlohmann::json body = {{"route", route}, {"kind", kind}, {"count", count}};
    // A zero status or delay is left out of the message, so 0 cannot be sent as a value. The reply
    // body is optional instead, because an empty body is a valid wish and differs from none.
    if (status) body["status"] = status;
    if (delayMs) body["delayMs"] = delayMs;
    if (replyBody) body["body"] = *replyBody;
    Json(http_->Post("/test-control/faults", body.dump(), "application/json"), "add fault");
}

void DevServices::Add(const Fault& f) {
    // The phase is sent each time, while an empty reason or method is left out.
    nlohmann::json body = {{"route", f.route}, {"kind", f.kind}, {"count", f.count}, {"phase", f.phase}};
    if (f.status) body["status"] = f.status;
    if (f.delayMs) body["delayMs"] = f.delayMs;
    if (!f.reason.empty()) body["reason"] = f.reason;
    if (!f.method.empty()) body["method"] = f.method;
    Json(http_->Post("/test-control/faults", body.dump(), "application/json"), "add fault");
}

std::vector<std::string> DevServices::RequestsSeen(const std::string& route) {
    // The route goes into the query unescaped, so it must not contain characters such as '&' or
    // '#'. Each entry comes back as method and path, for example "POST /v1/oauth/token".
    nlohmann::json log = Json(http_->Get("/test-control/requests-log?route=" + route), "requests log");
    std::vector<std::string> out;
    for (const auto& e : log["requests"])
        out.push_back(e["method"].get<std::string>() + " " + e["path"].get<std::string>());
    return out;
}

void DevServices::ClearRequestsSeen() {
    Json(http_->Delete("/test-control/requests-log"), "clear requests log");
}

void DevServices::SetRotateRefreshTokens(bool rotate) {
    nlohmann::json body = {{"rotateRefreshTokens", rotate}};
    Json(http_->Post("/test-control/settings", body.dump(), "application/json"), "settings");
}

std::vector<std::map<std::string, std::string>> DevServices::Ledger() {
    nlohmann::json all = Json(http_->Get("/test-control/ledger"), "ledger");
    // Takes both forms of answer: a bare list, or an object with the list under "entries".
    const nlohmann::json& entries = all.is_array() ? all : all["entries"];
    std::vector<std::map<std::string, std::string>> out;
    for (const auto& e : entries) out.push_back(Flat(e));
    return out;
}

void DevServices::ClearFaults() {
    Json(http_->Delete("/test-control/faults"), "clear faults");
}

std::vector<std::map<std::string, std::string>> DevServices::Accounts() {
    nlohmann::json all = Json(http_->Get("/test-control/accounts"), "accounts");
    std::vector<std::map<std::string, std::string>> out;
    for (const auto& a : all["accounts"]) out.push_back(Flat(a));
    return out;
}

std::map<std::string, std::string> DevServices::AccountOf(const std::string& email) {
    // The accounts are fetched anew on each call, so the result is a snapshot. A missing account
    // throws, because an empty map would only fail later and less clearly.
    for (auto& a : Accounts())
        if (a["email"] == email) return a;
    throw std::runtime_error("no account of " + email);
}

void DevServices::SetBalance(const std::string& address, long long zindles, long long rewardAmount) {
    nlohmann::json body = {{"zindles", zindles}, {"rewardAmount", rewardAmount}};
    Json(http_->Post("/test-control/accounts/" + address + "/balance", body.dump(), "application/json"),
         "balance");
}

std::map<std::string, std::string> DevServices::Request(const std::string& id) {
    return Flat(Json(http_->Get("/test-control/requests/" + id), "request"));
}

void DevServices::Expire(const std::vector<std::string>& kinds) {
    nlohmann::json body = {{"kinds", kinds}};
    Json(http_->Post("/test-control/expire", body.dump(), "application/json"), "expire");
}

}  // namespace wallettest

/*
 * Turns command-line arguments into a ServiceConfig, starting from the defaults in the struct and
 * overwriting fields as options name them. Parse walks the arguments once from left to right,
 * stops at the first mistake or help request, and settles the file locations that depend on each
 * other only after the loop. The result holds a config only when the whole line was accepted;
 * otherwise it holds an error text or the help flag. Usage repeats the defaults as plain text, so
 * a changed default has to be changed there as well.
 */
#include "devservices/ServiceConfig.h"

#include <charconv>
#include <cstdlib>

namespace devservices {

namespace {

// Accepts the text only when from_chars consumes all of it, so "80x", " 80", "+80" and an empty
// text fail, as does a number too large for 64 bits. `out` is written on success only.
bool ParseInt(const std::string& text, std::int64_t min, std::int64_t max, std::int64_t& out) {
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return false;
    out = value;
    return true;
}

// "Display Name,email,zindles"
std::optional<DemoUser> ParseDemoUser(const std::string& text) {
    std::size_t a = text.find(',');
    // Without a first comma npos is passed on as it is, because npos + 1 would wrap to 0 and
    // restart the search from the beginning.
    std::size_t b = a == std::string::npos ? a : text.find(',', a + 1);
    if (b == std::string::npos) return std::nullopt;
    DemoUser user{text.substr(0, a), text.substr(a + 1, b - a - 1), 0};
    if (user.displayName.empty() || user.email.find('@') == std::string::npos ||
        !ParseInt(text.substr(b + 1), 0, 1'000'000'000'000, user.zindles)) {
        return std::nullopt;
    }
    return user;
}

}  // namespace

std::filesystem::path ServiceConfig::DefaultDataFile() {
    std::filesystem::path base;
    // A relative XDG_DATA_HOME is passed over as if unset, and so is an empty HOME. HOME=/home/dev
    // alone gives /home/dev/.local/share/bastrow/dev-services.sqlite3.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".local" / "share";
    } else {
        base = std::filesystem::current_path();
    }
    return base / "bastrow" / "dev-services.sqlite3";
}

// The port stays at its default 0, so runs in different directories can go side by side without
// agreeing on a port.
ServiceConfig ServiceConfig::ForDirectory(const std::filesystem::path& dir) {
    ServiceConfig config;
    config.dataFile = dir / "dev-services.sqlite3";
    config.configOut = dir / "local.conf";
    config.quiet = true;
    config.threads = 8;
    return config;
}

ServiceConfig::ParseResult ServiceConfig::Parse(const std::vector<std::string>& args) {
    ServiceConfig config;
    bool demoUsersGiven = false;
    ParseResult result;
    // Sets the error on the shared `result` and returns a copy. Its config is assigned only at the
    // very end, so a failed result never carries a half-read one.
    auto fail = [&](std::string message) {
        result.error = std::move(message);
        return result;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the following argument as the option's value and moves `i` past it, so the loop
        // does not read it as an option. At the end of the line it fails and leaves `i` where it
        // was.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        std::int64_t n = 0;
        if (arg == "--help" || arg == "-h") {
            // Returns at once, so mistakes after --help go unreported, while one before it still
            // wins.
            result.help = true;
            return result;
        } else if (arg == "--test-control") {
            config.testControl = true;
        } else if (arg == "--quiet") {
            config.quiet = true;
        } else if (arg == "--demo-scores") {
            config.demoScores = true;
        } else if (arg == "--rotate-refresh-tokens") {
            config.rotateRefreshTokens = true;
        } else if (arg == "--port") {
            if (!value(v) || !ParseInt(v, 0, 65535, n)) return fail("--port needs a number from 0 to 65535");
            config.port = static_cast<int>(n);
        } else if (arg == "--threads") {
            if (!value(v) || !ParseInt(v, 2, 256, n)) return fail("--threads needs a number from 2 to 256");
            config.threads = static_cast<int>(n);
        } else if (arg == "--data") {
            if (!value(v) || v.empty()) return fail("--data needs a file name");
            config.dataFile = v;
        } else if (arg == "--config-out") {
            if (!value(v) || v.empty()) return fail("--config-out needs a file name");
            config.configOut = v;
        } else if (arg == "--cert") {
            if (!value(v) || v.empty()) return fail("--cert needs a PEM file");
            config.certFile = v;
        } else if (arg == "--key") {
            if (!value(v) || v.empty()) return fail("--key needs a PEM file");
            config.keyFile = v;
        } else if (arg == "--demo-user") {
            if (!value(v)) return fail("--demo-user needs \"Display Name,email,zindles\"");
            std::optional<DemoUser> user = ParseDemoUser(v);
            if (!user) return fail("--demo-user needs \"Display Name,email,zindles\", got \"" + v + "\"");
            // The first --demo-user drops the built-in pair and later ones add to the list. The
            // flag is shared with --no-demo-users: a --demo-user after that option adds to the
            // emptied list, while in the reverse order the users given earlier are dropped.
            if (!demoUsersGiven) config.demoUsers.clear();
            demoUsersGiven = true;
            config.demoUsers.push_back(*user);
        } else if (arg == "--no-demo-users") {
            config.demoUsers.clear();
            demoUsersGiven = true;
        } else if (arg == "--demo-password") {
            if (!value(v) || v.size() < 8) return fail("--demo-password needs at least 8 characters");
            config.demoPassword = v;
        } else if (arg == "--guest-zindles" || arg == "--new-user-zindles" || arg == "--game-zindles") {
            // One branch serves three options with the same range; `arg` picks the field that
            // receives `n`.
            if (!value(v) || !ParseInt(v, 0, 1'000'000'000'000, n))
                return fail(arg + " needs a whole number >= 0");
            (arg == "--guest-zindles"      ? config.guestZindles
             : arg == "--new-user-zindles" ? config.newUserZindles
                                           : config.gameZindles) = n;
        } else if (arg == "--title-id") {
            if (!value(v) || v.empty()) return fail("--title-id needs a value");
            config.titleId = v;
        } else if (arg == "--redirect-uri") {
            if (!value(v) || v.find("://") == std::string::npos) return fail("--redirect-uri needs a URI");
            config.redirectUris.push_back(v);
        } else {
            return fail("unknown option " + arg + " (see --help)");
        }
    }
    // True when exactly one of the two is given. Checked after the loop because they may come in
    // either order.
    if (config.certFile.empty() != config.keyFile.empty()) return fail("--cert and --key go together");
    if (config.dataFile.empty()) config.dataFile = DefaultDataFile();
    // Needs dataFile settled first, by option or default. --data /tmp/run/state.db puts the
    // configuration at /tmp/run/local.conf.
    if (config.configOut.empty()) config.configOut = config.dataFile.parent_path() / "local.conf";
    result.config = std::move(config);
    return result;
}

std::string ServiceConfig::Usage() {
    return R"(Usage: bastrow-dev-services [options]

Local stand-ins for the Zindles wallet service and the PlayFab Client API, on 127.0.0.1 only.
The first line on standard output is "listening on http(s)://127.0.0.1:PORT".

  --port N              port to listen on; 0 (the default) picks a free one
  --data FILE           SQLite state (default $XDG_DATA_HOME/bastrow/dev-services.sqlite3)
  --config-out FILE     where the game's local configuration is written
                        (default: local.conf beside the data file)
  --cert FILE --key FILE
                        serve HTTPS with this PEM certificate and private key
  --test-control        enable /test-control/... (fault injection, balances, ledger, tokens)
  --demo-user "Name,email,zindles"
                        a demo wallet user created on first start (repeatable; replaces
                        the defaults Ada Demo <ada@demo.test> 1000 and Ben Demo <ben@demo.test> 50)
  --no-demo-users       create no demo users
  --demo-password PW    password of the demo users (default "bastrow-demo")
  --guest-zindles N     Zindles of a new guest account (default 500)
  --new-user-zindles N  Zindles of a user created on the sign-in page (default 1000)
  --game-zindles N      Zindles of the game's own account when it is created (default 1000000)
  --title-id ID         PlayFab title id (default: generated on first start)
  --redirect-uri URI    accept only this redirect URI on the wallet pages (repeatable;
                        default: any app scheme such as com.example.game://)
  --threads N           request threads kept ready (default 16); more start under load,
                        one per open connection, up to 256
  --rotate-refresh-tokens
                        each refresh gives a new refresh token and ends the old one; an ended one
                        used again ends every token of that sign-in (401)
  --quiet               no request log on standard error
  --demo-scores         put a few demo players on the PlayFab leaderboard (once per data file)
  --help                this text
)";
}

}  // namespace devservices

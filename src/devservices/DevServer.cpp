/*
 * Assembles the local development services and runs them behind one HTTP server on the loopback
 * address. Constructing a DevServer opens the database, builds the stores and APIs over it and
 * settles the game's credentials, but does not listen yet. Start creates the server, registers the
 * routes, binds the port, runs the listener on its own thread and at last writes the configuration
 * file with the resulting address. Requests then run through the registered handlers, with shared
 * hooks for errors, logging and the request record. Stop ends the listener and discards the
 * server, while the database and the stores stay with the object.
 */
#include "devservices/DevServer.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <stdexcept>
#include <thread>

#include "devservices/ConnectionPool.h"
#include "devservices/Database.h"
#include "devservices/DeveloperTokenPage.h"
#include "devservices/Directory.h"
#include "devservices/FaultInjector.h"
#include "devservices/Html.h"
#include "devservices/Http.h"
#include "devservices/HttpServer.h"
#include "devservices/Ledger.h"
#include "devservices/LiveSettings.h"
#include "devservices/LocalConfigFile.h"
#include "devservices/PlayFabApi.h"
#include "devservices/PlayerStore.h"
#include "devservices/ReplyControl.h"
#include "devservices/RequestLog.h"
#include "devservices/Secrets.h"
#include "devservices/ServiceLog.h"
#include "devservices/TestControl.h"
#include "devservices/TokenStore.h"
#include "devservices/WalletApi.h"
#include "devservices/WalletPages.h"

namespace devservices {

namespace {

constexpr const char* kHost = "127.0.0.1";
constexpr const char* kGameName = "Bastrow";
// 1 << 20 is 1,048,576 bytes. The same limit goes to HttpServer's own limits and to the library,
// so change both through this constant.
constexpr std::size_t kMaxBody = 1 << 20;
// One thread per open connection, so that slow clients hold up only themselves.
constexpr std::size_t kMostThreads = 256;
// The library listens with a backlog of 5, which overflows under a few dozen clients connecting at once.
constexpr int kListenBacklog = 1024;
constexpr std::size_t kKeepAliveRequests = 1000;

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// The PlayFab title id lives in the state file so that it stays the same from start to start.
std::string EnsureTitleId(Database& db) {
    // Lookup and insert share one transaction, so two processes starting on the same file cannot
    // both find the row missing and both insert it.
    return db.Transaction([&] {
        {
            Statement st = db.Prepare("SELECT value FROM meta WHERE key = 'playfab.title_id'");
            if (st.Step()) return st.Text(0);
        }
        std::string id = Secrets::RandomUpperHex(3).substr(0, 5);
        db.Run("INSERT INTO meta (key, value) VALUES ('playfab.title_id', ?1)", id);
        return id;
    });
}

// Runs inside the initializer of db, because SQLite does not create missing directories. A
// directory that exists keeps its permissions, and a bare file name has no parent to create. The
// path is returned unchanged.
std::filesystem::path PrepareDataFile(const std::filesystem::path& file) {
    std::filesystem::path dir = file.parent_path();
    if (!dir.empty() && !std::filesystem::exists(dir)) {
        std::filesystem::create_directories(dir);
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    }
    return file;
}

}  // namespace

// Members are built in the order they are declared, whatever the initializer list says: config and
// db must stay ahead of the stores, and the stores ahead of the APIs and pages built from them.
// The handlers given to the server capture this object, so it must outlive the server.
struct DevServer::Impl {
    explicit Impl(ServiceConfig c)
        : config(std::move(c)),
          log(!config.quiet),
          db(PrepareDataFile(config.dataFile).string()),
          directory(db),
          tokens(db),
          ledger(db),
          players(db),
          settings(config.rotateRefreshTokens),
          wallet(directory, tokens, ledger, settings, config.guestZindles),
          pages(directory, tokens, ledger, config, !config.certFile.empty()),
          developerPage(directory, tokens),
          testControl(directory, tokens, ledger, players, faults, requests, settings) {
        App app = directory.EnsureApp(kGameName, config.gameZindles);
        directory.SeedDemoUsers(config.demoUsers, config.demoPassword);
        // A title id from the configuration wins and is not saved; without one, the id kept in the
        // database is used.
        credentials = {app.appId, app.appKey, app.serverToken, app.address,
                       config.titleId.empty() ? EnsureTitleId(db) : config.titleId};
        // Held by pointer because it needs the title id, which may be known only after the
        // database was read.
        playFab = std::make_unique<PlayFabApi>(players, credentials.titleId);
        if (config.demoScores)
            players.SeedDemoScores(credentials.titleId, "PlayerHighScore",
                                   {{"Priya", 148},
                                    {"Marcus", 121},
                                    {"Sofia", 97},
                                    {"Kenji", 84},
                                    {"Amara", 66},
                                    {"Lucas", 52},
                                    {"Noor", 37},
                                    {"Tom", 21}});
    }

    // Naming a certificate file is what switches TLS on; the scheme in BaseUrl follows the same
    // test.
    bool Https() const { return !config.certFile.empty(); }

    void Route(httplib::Server& server) {
        wallet.Register(server, faults);
        pages.Register(server, faults);
        developerPage.Register(server, faults);
        playFab->Register(server, faults);
        // When left out, these paths end in the error handler below like other unknown paths.
        if (config.testControl) testControl.Register(server);

        // Picks the error format by path, so that each kind of client gets one it can parse. A 404
        // under /Client/ gets the PlayFab reply, one under /v1/ the wallet reply, and one at
        // /nothing the HTML page; other statuses follow the same split with a general text.
        server.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request& req,
                                                                         httplib::Response& res) {
            // A handler that already wrote its own error body keeps it; only bare statuses are
            // filled in.
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            int status = res.status;
            std::string text = "The request failed with HTTP status " + std::to_string(status) + ".";
            if (StartsWith(req.path, "/Client/")) {
                if (status == 404) {
                    PlayFabApi::NotFound(req, res);
                } else {
                    PlayFabApi::SendError(req, res, status, "InvalidRequest", 1071, text);
                }
            } else if (StartsWith(req.path, "/v1/") || StartsWith(req.path, "/test-control/")) {
                if (status == 404) {
                    WalletApi::NotFound(res);
                } else {
                    Http::SendWalletError(res, status, "http_error", text);
                }
            } else if (status == 404) {
                WalletPages::NotFound(res);
            } else {
                Http::SendHtml(res, status, Html::Page(text, "<h1>" + Html::Escape(text) + "</h1>", true));
            }
            return httplib::Server::HandlerResponse::Handled;
        }));
        server.set_exception_handler([this](const httplib::Request& req, httplib::Response& res,
                                            std::exception_ptr ep) {
            std::string what = "unknown exception";
            try {
                // Rethrowing is the way to look inside an exception_ptr. Something not derived
                // from std::exception keeps the default text.
                std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            // The exception's text goes to the log only; the client gets a fixed message.
            log.Error("internal error on " + req.method + " " + req.path + ": " + what);
            res.status = 500;
            if (StartsWith(req.path, "/Client/")) {
                PlayFabApi::SendError(req, res, 500, "InternalServerError", 1110, "Internal server error.");
            } else {
                Http::SendWalletError(res, 500, "internal_error", "Internal server error.");
            }
        });
        server.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            log.Request(req.method, req.path, res.status);
        });
        // Recorded before the reply goes out, so that a client that has its answer finds its request logged.
        server.set_post_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            // ConnectionStream's write reads this same state when it sends the reply. drop is
            // tested first, so a reply marked with both flags is recorded as dropped.
            const ReplyControl::State& control = ReplyControl::Current();
            Record(req.method, req.path, res.status, control.connection,
                   control.drop         ? "dropped"
                   : control.closeAfter ? "closed"
                                        : "answered");
        });
    }

    void Record(const std::string& method, const std::string& path, int status, std::int64_t connection,
                const char* outcome) {
        // Test control's own calls are not what tests count.
        if (StartsWith(path, "/test-control/")) return;
        requests.Add({0, method, path, status, connection, outcome});
    }

    // Needs the bound port, so it can run only after Start has one. Wallet and PlayFab share a
    // base URL because one server answers both.
    void WriteLocalConfig() {
        std::string base = BaseUrl();
        LocalConfigFile::Write(
            config.configOut,
            {{"wallet.environment", "development"},
             {"wallet.base_url", base},
             {"wallet.app_id", credentials.appId},
             {"wallet.app_key", credentials.appKey},
             {"wallet.server_token", credentials.serverToken},
             {"wallet.game_address", credentials.gameAddress},
             {"playfab.title_id", credentials.titleId},
             {"playfab.base_url", base}},
            "Written by bastrow-dev-services on every start: where the local services listen\n"
            "and the game's credentials there. Edits are overwritten.");
    }

    std::string BaseUrl() const {
        return std::string(Https() ? "https://" : "http://") + kHost + ":" + std::to_string(port);
    }

    ServiceConfig config;
    ServiceLog log;
    Database db;
    Directory directory;
    TokenStore tokens;
    Ledger ledger;
    PlayerStore players;
    FaultInjector faults;
    LiveSettings settings;
    RequestLog requests;
    WalletApi wallet;
    WalletPages pages;
    DeveloperTokenPage developerPage;
    TestControl testControl;
    std::unique_ptr<PlayFabApi> playFab;
    GameCredentials credentials;

    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    // Filled by the socket options callback while binding; -1 means no socket was seen.
    int listenSocket = -1;
};

DevServer::DevServer(ServiceConfig config) : impl_(std::make_unique<Impl>(std::move(config))) {}

DevServer::~DevServer() {
    // The listener thread must be joined first: destroying a std::thread that is still joinable
    // ends the process.
    Stop();
}

void DevServer::Start() {
    Impl& s = *impl_;
    // A non-null server marks the object as running, which is why the failure paths below reset it
    // before they throw.
    if (s.server) throw std::logic_error("the server is running already");
    {
        HttpServer::Limits limits;
        limits.headerTimeout = std::chrono::milliseconds(s.config.headerTimeoutMs);
        limits.requestTimeout = std::chrono::milliseconds(s.config.requestTimeoutMs);
        limits.maxConnections = static_cast<std::size_t>(s.config.maxConnections);
        limits.keepAliveRequests = kKeepAliveRequests;
        limits.maxBody = kMaxBody;
        // UseTls and OnRefused belong to HttpServer, so they are called before the pointer moves
        // into s.server, which knows only the library's base class.
        auto http = std::make_unique<HttpServer>(limits);
        if (s.Https()) http->UseTls(s.config.certFile.string(), s.config.keyFile.string());
        // A refused request does not reach the library's logger or the post-routing hook, so it is
        // logged and recorded here. The method may be empty and is then shown as "-".
        http->OnRefused([&s](const RequestHead::Verdict& verdict, std::int64_t connection) {
            s.log.Request(verdict.method.empty() ? "-" : verdict.method, verdict.path, verdict.status);
            s.Record(verdict.method, verdict.path, verdict.status, connection, "refused");
        });
        s.server = std::move(http);
    }
    if (!s.server->is_valid()) {
        s.server.reset();
        throw std::runtime_error("cannot use the certificate " + s.config.certFile.string() +
                                 " with the key " + s.config.keyFile.string());
    }
    std::size_t threads = static_cast<std::size_t>(s.config.threads);
    // The library calls this when it begins to listen and takes ownership of the pool. threads is
    // captured by value because that happens on another thread, after Start's locals may be gone.
    s.server->new_task_queue = [threads] { return new ConnectionPool(threads, kMostThreads); };
    s.server->set_payload_max_length(kMaxBody);
    // Headers and body go out in separate writes; without this each reply waits on a delayed ACK.
    s.server->set_tcp_nodelay(true);
    // httplib's default adds SO_REUSEPORT, which would let a second instance share the port unnoticed.
    s.listenSocket = -1;
    // Must be set before binding, since the library calls it on the new socket. SO_REUSEADDR lets
    // a restart take the port while old connections are still in TIME_WAIT.
    s.server->set_socket_options([&s](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        s.listenSocket = sock;
    });
    s.Route(*s.server);

    // Port 0 lets the system pick a free one, and the chosen number is returned. The fixed case
    // yields only true or false, so failure is mapped to -1 and one test below covers both.
    if (s.config.port == 0) {
        s.port = s.server->bind_to_any_port(kHost);
    } else {
        s.port = s.server->bind_to_port(kHost, s.config.port) ? s.config.port : -1;
    }
    if (s.port <= 0) {
        s.server.reset();
        throw std::runtime_error("cannot listen on " + std::string(kHost) + ":" +
                                 std::to_string(s.config.port));
    }
    // Listening again on the bound socket only changes its backlog.
    if (s.listenSocket >= 0) ::listen(s.listenSocket, kListenBacklog);
    // Clients that connect before this thread accepts wait in the backlog, as the socket is
    // already listening.
    s.thread = std::thread([&s] { s.server->listen_after_bind(); });
    // listen_after_bind marks the server running once it accepts; bound already, so this is short.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!s.server->is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!s.server->is_running()) {
        // The thread exists by now, so a plain reset as in the earlier failures is not enough;
        // Stop also joins it.
        Stop();
        throw std::runtime_error("the listener did not start");
    }
    // Comes last, so that whoever reads the file finds a server that is already running.
    s.WriteLocalConfig();
}

void DevServer::Stop() {
    Impl& s = *impl_;
    // Makes a second call harmless, such as the destructor's after an explicit Stop.
    if (!s.server) return;
    s.faults.Shutdown();
    s.server->stop();
    // The thread runs inside s.server, so it has to end before the server is destroyed.
    if (s.thread.joinable()) s.thread.join();
    s.server.reset();
}

int DevServer::Port() const {
    // The port actually bound, which differs from Config().port when that is 0.
    return impl_->port;
}

std::string DevServer::BaseUrl() const {
    return impl_->BaseUrl();
}

const GameCredentials& DevServer::Credentials() const {
    // Filled by the constructor, so it can be read before Start; the reference lasts as long as
    // this object.
    return impl_->credentials;
}

const ServiceConfig& DevServer::Config() const {
    return impl_->config;
}

}  // namespace devservices

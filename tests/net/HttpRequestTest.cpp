/*
 * Runs HttpRequest end to end against local servers, mostly over TLS with certificates from a test
 * CA. A transfer advances while the client is pumped, so the usual path is to create a request,
 * pump until it is done and then read its status, error and body. The main fixture shares one TLS
 * server within a suite; tests that need a new handshake or a dead connection start their own, and
 * canned responses supply unusual status lines. The CA file, proxy choice and default timeout are
 * process-wide: SetUp() renews the first two, and the test changing the timeout restores it.
 */
#include "net/HttpClient.h"
#include "net/HttpRequest.h"
#include "net/support/CannedServer.h"
#include "net/support/Drive.h"
#include "net/support/LocalServer.h"
#include "net/support/TestCa.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>

using namespace std::chrono_literals;

namespace {

// The bytes depend on the index alone, so the server and the test can build the same body
// separately and compare. The letters step by 7, with one extra step per 1024 bytes: index 1 gives
// 'h', and index 1024 gives (7168 + 1) % 26 = 19, a 't'.
std::string LargeBody(std::size_t size) {
    std::string body(size, '\0');
    for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + (i * 7 + i / 1024) % 26);
    return body;
}

// Hands out requests that the test can let finish.
class Gate {
public:
    void Wait() {
        std::unique_lock lock(mutex_);
        // The predicate covers both a spurious wake-up and an Open() that came before the wait.
        // Once open the gate stays open, and the 10 seconds keep a server thread from hanging if
        // nobody opens it.
        cv_.wait_for(lock, 10s, [&] { return open_; });
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        cv_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool open_ = false;
};

class HttpRequestTest : public ::testing::Test {
protected:
    // GoogleTest calls this once for each suite, including those of the classes derived from this
    // fixture. Each suite thus gets its own CA, server and closed gate through the same static
    // pointers, which works because suites run one after another.
    static void SetUpTestSuite() {
        ca_ = new nettest::TestCa();
        const auto cert = ca_->Issue("server", {"localhost"}, {"127.0.0.1"});
        auto server = std::make_unique<httplib::SSLServer>(cert.certFile.c_str(), cert.keyFile.c_str());
        server->Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        server->Get("/unauthorized", [](const httplib::Request&, httplib::Response& res) {
            res.status = 401;
            res.set_content(R"({"message":"token expired"})", "application/json");
        });
        // No handler exists for "/missing", so following this redirect ends in a 404.
        server->Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/missing", 302);
        });
        server->Post("/expect", [](const httplib::Request&, httplib::Response& res) { res.status = 401; });
        // Tells the client its own source port, which identifies the connection the request came
        // over.
        server->Get("/port", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(std::to_string(req.remote_port), "text/plain");
        });
        server->Get("/large", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(LargeBody(8 * 1024 * 1024), "application/octet-stream");
        });
        auto echo = [](const httplib::Request& req, httplib::Response& res) {
            // The reply reads method|Content-Type|X-Custom|body size|first 64 bytes of the body; a
            // missing header leaves its place empty.
            res.set_content(req.method + "|" + req.get_header_value("Content-Type") + "|" +
                                req.get_header_value("X-Custom") + "|" + std::to_string(req.body.size()) +
                                "|" + req.body.substr(0, 64),
                            "text/plain");
        };
        server->Get("/echo", echo);
        server->Post("/echo", echo);
        server->Get("/slow", [](const httplib::Request&, httplib::Response& res) {
            gate_->Wait();
            res.set_content("late", "text/plain");
        });
        // The "/slow" handler reads gate_ when it is called, so the gate has to exist before the
        // server starts taking requests.
        gate_ = new Gate();
        server_ = new nettest::LocalServer(std::move(server), /*tls=*/true);
    }

    static void TearDownTestSuite() {
        // A handler may still be blocked in Wait(), so the gate opens before the server is taken
        // down. The gate is deleted after the server because handlers use it until then.
        gate_->Open();
        delete server_;
        delete gate_;
        delete ca_;
        net::HttpClient::SetCaFile("");
    }

    void SetUp() override {
        net::HttpClient::SetNoProxy(true);
        net::HttpClient::SetCaFile(ca_->CaFile());
    }

    static std::string Url(const std::string& path) { return server_->Url(path); }

    static nettest::TestCa* ca_;
    static nettest::LocalServer* server_;
    static Gate* gate_;
};

nettest::TestCa* HttpRequestTest::ca_ = nullptr;
nettest::LocalServer* HttpRequestTest::server_ = nullptr;
Gate* HttpRequestTest::gate_ = nullptr;

TEST_F(HttpRequestTest, SuccessCarriesBodyStatusAndNoError) {
    net::HttpRequest request(Url("/hello"));
    ASSERT_TRUE(nettest::RunUntilDone(request));
    EXPECT_EQ(request.Error(), "");
    EXPECT_EQ(request.StatusCode(), 200);
    EXPECT_EQ(request.ResponseText(), "hello");
}

TEST_F(HttpRequestTest, SendOnlyQueuesTheTransfer) {
    net::HttpRequest request(Url("/hello"));
    EXPECT_EQ(request.StatusCode(), 0);
    request.Send();
    EXPECT_FALSE(request.IsDone());
    // The count covers the whole client, so exactly 1 also requires that earlier tests left no
    // transfer behind.
    EXPECT_EQ(net::HttpClient::InFlight(), 1u);
    ASSERT_TRUE(nettest::RunUntilDone(request));
    EXPECT_EQ(net::HttpClient::InFlight(), 0u);
}

struct StatusCase {
    const char* path;
    long status;
    const char* error;
};

class HttpErrorStatusTest : public HttpRequestTest, public ::testing::WithParamInterface<StatusCase> {};

TEST_P(HttpErrorStatusTest, ErrorTextIsCodeAndReason) {
    const StatusCase& c = GetParam();
    net::HttpRequest request(Url(c.path));
    ASSERT_TRUE(nettest::RunUntilDone(request));
    EXPECT_EQ(request.StatusCode(), c.status);
    EXPECT_EQ(request.Error(), c.error);
}

INSTANTIATE_TEST_SUITE_P(Statuses, HttpErrorStatusTest,
                         ::testing::Values(StatusCase{"/unauthorized", 401, "401 Unauthorized"},
                                           StatusCase{"/missing", 404, "404 Not Found"},
                                           // the phrase of the final answer, not of the 302
                                           StatusCase{"/redirect", 404, "404 Not Found"}));

TEST_F(HttpRequestTest, ErrorStatusKeepsTheResponseBody) {
    net::HttpRequest request(Url("/unauthorized"));
    ASSERT_TRUE(nettest::RunUntilDone(request));
    EXPECT_EQ(request.ResponseText(), R"({"message":"token expired"})");
}

TEST_F(HttpRequestTest, PhraseAfterHundredContinueIsTheFinalOne) {
    // The server may first send "100 Continue"; that interim phrase must not end up in the error
    // text.
    net::HttpRequest request(Url("/expect"), std::string(4096, 'x'), {{"Expect", "100-continue"}});
    ASSERT_TRUE(nettest::RunUntilDone(request));
    EXPECT_EQ(request.Error(), "401 Unauthorized");
}

TEST_F(HttpRequestTest, PostSendsBodyHeadersAndJsonContentType) {
    net::HttpRequest request(Url("/echo"), std::string(R"({"a":1})"), {{"X-Custom", "value 1"}});
    ASSERT_TRUE(nettest::RunUntilDone(request));
    EXPECT_EQ(request.Error(), "");
    // The 7 is the length of {"a":1}, and the JSON type was filled in although the caller gave
    // only X-Custom.
    EXPECT_EQ(request.ResponseText(), R"(POST|application/json|value 1|7|{"a":1})");
}

TEST_F(HttpRequestTest, CallersContentTypeIsKeptAlone) {
    // The name is in lower case on purpose for the check: it has to be recognised as Content-Type
    // all the same, so that the JSON default does not take its place.
    net::HttpRequest request(Url("/echo"), std::string("{}"),
                             {{"content-type", "application/json;charset=UTF-8"}});
    ASSERT_TRUE(nettest::RunUntilDone(request));
    EXPECT_EQ(request.ResponseText(), "POST|application/json;charset=UTF-8||2|{}");
}

TEST_F(HttpRequestTest, NoBodyIsGetAndEmptyBodyIsPost) {
    net::HttpRequest get(Url("/echo"));
    // The method depends on whether a body was passed, not on its size: an empty string still
    // makes a POST with a JSON type.
    net::HttpRequest post(Url("/echo"), std::string());
    get.Send();
    post.Send();
    ASSERT_TRUE(nettest::PumpUntil([&] { return get.IsDone() && post.IsDone(); }));
    EXPECT_EQ(get.ResponseText(), "GET|||0|");
    EXPECT_EQ(post.ResponseText(), "POST|application/json||0|");
}

TEST_F(HttpRequestTest, LargeBodiesBothWays) {
    net::HttpRequest download(Url("/large"));
    ASSERT_TRUE(nettest::RunUntilDone(download));
    EXPECT_EQ(download.Error(), "");
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print two 8 MiB strings on a mismatch.
    EXPECT_TRUE(download.ResponseText() == LargeBody(8 * 1024 * 1024));

    const std::string upload = LargeBody(5 * 1024 * 1024);
    net::HttpRequest post(Url("/echo"), upload);
    ASSERT_TRUE(nettest::RunUntilDone(post));
    EXPECT_EQ(post.ResponseText(),
              "POST|application/json||" + std::to_string(upload.size()) + "|" + upload.substr(0, 64));
}

TEST_F(HttpRequestTest, ConnectionIsReused) {
    net::HttpRequest first(Url("/port"));
    ASSERT_TRUE(nettest::RunUntilDone(first));
    net::HttpRequest second(Url("/port"));
    ASSERT_TRUE(nettest::RunUntilDone(second));
    // Two failed requests would both have empty texts and compare equal below, so an empty answer
    // is ruled out first.
    ASSERT_FALSE(first.ResponseText().empty());
    EXPECT_EQ(first.ResponseText(), second.ResponseText());
}

TEST_F(HttpRequestTest, RefusedConnectionIsATransportError) {
    net::HttpRequest request("https://127.0.0.1:" + std::to_string(nettest::UnusedPort()) + "/");
    request.Send();
    // Even a refusal on this machine is not reported from within Send(); it shows up once the
    // client is pumped.
    EXPECT_FALSE(request.IsDone());
    ASSERT_TRUE(nettest::RunUntilDone(request));
    EXPECT_EQ(request.StatusCode(), 0);
    EXPECT_NE(request.Error(), "");
    EXPECT_EQ(request.ResponseText(), "");
}

TEST_F(HttpRequestTest, MalformedUrlIsATransportError) {
    // An empty URL ends like a failed connection, through Error() and status 0, so callers need no
    // separate path for it.
    net::HttpRequest request("");
    ASSERT_TRUE(nettest::RunUntilDone(request));
    EXPECT_EQ(request.StatusCode(), 0);
    EXPECT_NE(request.Error(), "");
}

TEST_F(HttpRequestTest, TimeoutEndsTheRequest) {
    net::HttpRequest request(Url("/slow"));
    request.SetTimeout(200ms);
    // The gate stays closed until the suite ends, so the answer cannot beat the 200 ms limit. The
    // 10 seconds bound the pumping itself and must be longer than the request's own timeout.
    ASSERT_TRUE(nettest::RunUntilDone(request, 10s));
    EXPECT_EQ(request.StatusCode(), 0);
    // libcurl words a time-out during the TLS handshake ("SSL connection timeout") apart from
    // one while waiting for the answer; a loaded machine can meet either.
    const std::string& error = request.Error();
    EXPECT_TRUE(error.find("timed out") != std::string::npos || error.find("timeout") != std::string::npos)
        << error;
}

TEST_F(HttpRequestTest, DefaultTimeoutAppliesToNewRequests) {
    EXPECT_EQ(net::HttpRequest(Url("/")).Timeout(), 60s);
    // Applies to requests constructed from here on. None of these temporaries is sent; only the
    // value they picked up is read.
    net::HttpClient::SetDefaultTimeout(1500ms);
    EXPECT_EQ(net::HttpRequest(Url("/")).Timeout(), 1500ms);
    net::HttpClient::SetDefaultTimeout(60s);
}

TEST_F(HttpRequestTest, DestroyingAnInFlightRequestDetachesIt) {
    {
        auto request = std::make_unique<net::HttpRequest>(Url("/slow"));
        request->Send();
        // Pumping for a moment lets the transfer get under way, so the destructor meets one in
        // progress and not merely a queued one. The closed gate keeps it from finishing.
        net::HttpClient::WaitAndPump(50ms);
        EXPECT_EQ(net::HttpClient::InFlight(), 1u);
    }
    // The destructor alone takes the request off the count, before any further pumping.
    EXPECT_EQ(net::HttpClient::InFlight(), 0u);
    net::HttpClient::Pump();
    // The engine still works afterwards.
    net::HttpRequest next(Url("/hello"));
    ASSERT_TRUE(nettest::RunUntilDone(next));
    EXPECT_EQ(next.ResponseText(), "hello");
}

// A server of its own, so that the request needs a new TLS connection.
std::unique_ptr<nettest::LocalServer> FreshServer(nettest::TestCa& ca, const std::string& name) {
    const auto cert = ca.Issue(name, {"localhost"}, {"127.0.0.1"});
    auto server = std::make_unique<httplib::SSLServer>(cert.certFile.c_str(), cert.keyFile.c_str());
    // The body is the server's name, so a test can tell which server answered.
    server->Get("/hello", [name](const httplib::Request&, httplib::Response& res) {
        res.set_content(name, "text/plain");
    });
    return std::make_unique<nettest::LocalServer>(std::move(server), true);
}

// A kept-alive TLS connection that its server has closed since: the closing notice waits
// unread, so libcurl takes the connection for alive, finds it dead on use and sends the GET
// again on a new one. The request ends as that second attempt ends.
struct DeadConnectionCase {
    const char* name;
    const char* path;  // asked of the server that took the port over; nullptr: nothing listens
    std::chrono::milliseconds timeout;
    const char* error;  // part of the error text; "" for success
};

class DeadConnectionTest : public HttpRequestTest,
                           public ::testing::WithParamInterface<DeadConnectionCase> {};

TEST_P(DeadConnectionTest, OutcomeIsTheNewAttempts) {
    const DeadConnectionCase& c = GetParam();
    const auto cert = ca_->Issue("dead", {"localhost"}, {"127.0.0.1"});
    // Declared before the servers that refer to it, so it is destroyed after them.
    Gate gate;
    const auto serve = [&](int port, int keepAliveSeconds) {
        auto server = std::make_unique<httplib::SSLServer>(cert.certFile.c_str(), cert.keyFile.c_str());
        server->Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        server->Get("/slow", [&gate](const httplib::Request&, httplib::Response& res) {
            gate.Wait();
            res.set_content("late", "text/plain");
        });
        return std::make_unique<nettest::LocalServer>(std::move(server), true, keepAliveSeconds, port);
    };
    auto server = serve(0, 1);
    const int port = server->Port();
    // Taken while the first server still exists. Without a path the URL still names "/hello", but
    // on a port where nothing listens by then.
    const std::string url = server->Url(c.path ? c.path : "/hello");
    net::HttpRequest first(server->Url("/hello"));
    ASSERT_TRUE(nettest::RunUntilDone(first));
    ASSERT_EQ(first.Error(), "");
    server.reset();  // closes the idle connection on its way down; libcurl keeps it
    // The replacement must take the same port, because the client picks its kept connection by
    // host and port.
    if (c.path) server = serve(port, 0);

    net::HttpRequest request(url);
    request.SetTimeout(c.timeout);
    const bool done = nettest::RunUntilDone(request, 30s);
    // Opened before the assertion, which may leave the test early: a handler still waiting would
    // otherwise hold up the server's shutdown.
    gate.Open();
    ASSERT_TRUE(done);
    if (std::string(c.error).empty()) {
        EXPECT_EQ(request.Error(), "");
        EXPECT_EQ(request.ResponseText(), "hello");
    } else {
        EXPECT_EQ(request.StatusCode(), 0);
        EXPECT_NE(request.Error().find(c.error), std::string::npos) << request.Error();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Retried, DeadConnectionTest,
    ::testing::Values(DeadConnectionCase{"SecondAttemptAnswers", "/hello", 20s, ""},
                      DeadConnectionCase{"SecondAttemptTimesOut", "/slow", 200ms, "timed out"},
                      DeadConnectionCase{"NothingListensAnyMore", nullptr, 20s, "Couldn't connect"}),
    [](const ::testing::TestParamInfo<DeadConnectionCase>& info) { return std::string(info.param.name); });

TEST_F(HttpRequestTest, UntrustedServerIsRefused) {
    net::HttpClient::SetCaFile("");  // the system bundle does not know the test CA
    // A new server forces a new handshake; a connection verified earlier under the test CA could
    // otherwise be reused without a check.
    auto server = FreshServer(*ca_, "untrusted");
    net::HttpRequest request(server->Url("/hello"));
    ASSERT_TRUE(nettest::RunUntilDone(request));
    EXPECT_EQ(request.StatusCode(), 0);
    EXPECT_NE(request.Error(), "");
    EXPECT_EQ(request.ResponseText(), "");
}

TEST_F(HttpRequestTest, HostNameIsVerified) {
    // A certificate for "localhost" only, reached through 127.0.0.1.
    const auto cert = ca_->Issue("localhost-only", {"localhost"}, {});
    auto server = std::make_unique<httplib::SSLServer>(cert.certFile.c_str(), cert.keyFile.c_str());
    server->Get("/hello",
                [](const httplib::Request&, httplib::Response& res) { res.set_content("x", "text/plain"); });
    nettest::LocalServer other(std::move(server), true);

    // The issuing CA is the trusted one here, so the missing address in the certificate is what
    // makes the request fail.
    net::HttpRequest byAddress(other.Url("/hello"));
    ASSERT_TRUE(nettest::RunUntilDone(byAddress));
    EXPECT_EQ(byAddress.StatusCode(), 0);
    EXPECT_NE(byAddress.Error(), "");
}

TEST_F(HttpRequestTest, CertificatesAreReadOnceForNewConnections) {
    // Trust a copy of the CA, connect once, then remove the copy.
    const std::string copy = ca_->Folder() + "/ca-copy.pem";
    std::filesystem::copy_file(ca_->CaFile(), copy, std::filesystem::copy_options::overwrite_existing);
    net::HttpClient::SetCaFile(copy);
    auto first = FreshServer(*ca_, "first");
    net::HttpRequest firstRequest(first->Url("/hello"));
    ASSERT_TRUE(nettest::RunUntilDone(firstRequest));
    ASSERT_EQ(firstRequest.Error(), "");
    // From here on a second read of the file would fail, so success below shows that the loaded
    // store was used.
    std::filesystem::remove(copy);

    // Another new TLS connection still verifies, from the store already loaded.
    auto second = FreshServer(*ca_, "second");
    net::HttpRequest secondRequest(second->Url("/hello"));
    ASSERT_TRUE(nettest::RunUntilDone(secondRequest));
    EXPECT_EQ(secondRequest.Error(), "");
    EXPECT_EQ(secondRequest.ResponseText(), "second");

    // Choosing the (now missing) file again reloads it, and new connections fail.
    net::HttpClient::SetCaFile(copy);
    auto third = FreshServer(*ca_, "third");
    net::HttpRequest failing(third->Url("/hello"));
    ASSERT_TRUE(nettest::RunUntilDone(failing));
    EXPECT_EQ(failing.StatusCode(), 0);
    EXPECT_NE(failing.Error(), "");
}

TEST_F(HttpRequestTest, ChangedCaAppliesToNewConnections) {
    // A second, unrelated CA: its server is refused until its CA is chosen.
    nettest::TestCa otherCa;
    auto other = FreshServer(otherCa, "other");
    net::HttpRequest refused(other->Url("/hello"));
    ASSERT_TRUE(nettest::RunUntilDone(refused));
    EXPECT_NE(refused.Error(), "");

    net::HttpClient::SetCaFile(otherCa.CaFile());
    // The failed handshake left no connection to reuse, so this request verifies the same server
    // afresh against the new CA.
    net::HttpRequest accepted(other->Url("/hello"));
    ASSERT_TRUE(nettest::RunUntilDone(accepted));
    EXPECT_EQ(accepted.Error(), "");
    EXPECT_EQ(accepted.ResponseText(), "other");
}

// Status lines that cpp-httplib never writes, over plain HTTP.
struct CannedCase {
    const char* name;
    // Maps a path to the raw bytes sent for it, so one case can hold a redirect and its target, or
    // an interim and a final answer in one entry.
    std::map<std::string, std::string> responses;
    long status;
    const char* error;
};

class CannedStatusTest : public ::testing::TestWithParam<CannedCase> {};

TEST_P(CannedStatusTest, ReasonPhraseComesFromTheFinalStatusLine) {
    net::HttpClient::SetNoProxy(true);
    nettest::CannedServer server(GetParam().responses);
    net::HttpRequest request(server.Url("/a"));
    ASSERT_TRUE(nettest::RunUntilDone(request));
    EXPECT_EQ(request.StatusCode(), GetParam().status);
    EXPECT_EQ(request.Error(), GetParam().error);
}

// Announces an empty body and closes the connection, so each canned answer is complete after its
// header and a redirect continues on a new connection.
const char* kEnd = "Content-Length: 0\r\nConnection: close\r\n\r\n";

// Where the final status line has no phrase, the standard one for its code is used, never one left
// from an earlier line: a 302 "Found" followed by a bare 503 gives "503 Service Unavailable". Code
// 499 has no standard phrase, so the number stands alone without a trailing space.
INSTANTIATE_TEST_SUITE_P(
    StatusLines, CannedStatusTest,
    ::testing::Values(
        CannedCase{"NoPhraseUsesStandardOne",
                   {{"/a", std::string("HTTP/1.1 404\r\n") + kEnd}},
                   404,
                   "404 Not Found"},
        CannedCase{"ServersOwnPhraseWins",
                   {{"/a", std::string("HTTP/1.1 404 Nicht Gefunden\r\n") + kEnd}},
                   404,
                   "404 Nicht Gefunden"},
        CannedCase{"ContinueThenPhraseless",
                   {{"/a", std::string("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 418\r\n") + kEnd}},
                   418,
                   "418 I'm a teapot"},
        CannedCase{"RedirectThenPhraseless",
                   {{"/a", std::string("HTTP/1.1 302 Found\r\nLocation: /b\r\n") + kEnd},
                    {"/b", std::string("HTTP/1.1 503\r\n") + kEnd}},
                   503,
                   "503 Service Unavailable"},
        CannedCase{"UnknownCodeWithoutPhrase", {{"/a", std::string("HTTP/1.1 499\r\n") + kEnd}}, 499, "499"},
        CannedCase{"SuccessHasNoError", {{"/a", std::string("HTTP/1.1 200 OK\r\n") + kEnd}}, 200, ""}),
    [](const ::testing::TestParamInfo<CannedCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The 302 carries a body of its own. If it were kept while the redirect is followed, the text
// would read "movedfinal".
TEST(HttpRequestRedirectTest, BodyIsTheFinalAnswersOnly) {
    net::HttpClient::SetNoProxy(true);
    nettest::CannedServer server(
        {{"/a", "HTTP/1.1 302 Found\r\nLocation: /b\r\nContent-Length: 5\r\nConnection: close\r\n\r\nmoved"},
         {"/b", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nfinal"}});
    net::HttpRequest request(server.Url("/a"));
    ASSERT_TRUE(nettest::RunUntilDone(request));
    EXPECT_EQ(request.StatusCode(), 200);
    EXPECT_EQ(request.ResponseText(), "final");
}

}  // namespace

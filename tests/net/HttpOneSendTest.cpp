// A POST goes on the wire once, whatever becomes of its connection; redirects do not lead to
// plain HTTP off this machine.
#include "net/HttpClient.h"
#include "net/HttpRequest.h"
#include "net/support/CannedServer.h"
#include "net/support/Drive.h"
#include "net/support/LocalServer.h"
#include "net/support/TestCa.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Keeps each connection alive after answering "GET /warm", and closes it without a byte of reply
// after reading any other request: the server has acted, the client hears nothing.
class DroppingServer {
public:
    // The socket is already listening and port_ is set before the thread starts, so Url() is
    // usable as soon as the constructor returns.
    DroppingServer() {
        if (::pipe(stopPipe_) != 0) throw std::runtime_error("pipe");
        listenFd_ = nettest::ListenOnLoopback(port_);
        acceptor_ = std::thread([this] { Accept(); });
    }
    // The byte is never read from the pipe, so it stays readable and wakes the acceptor and every
    // connection thread alike. The acceptor is joined first because it is the one that adds to
    // connections_; after that the vector can be walked without a lock. The descriptors are closed
    // last, when no thread polls them any more.
    ~DroppingServer() {
        const char stop = 1;
        [[maybe_unused]] auto written = ::write(stopPipe_[1], &stop, 1);
        acceptor_.join();
        for (auto& t : connections_) t.join();
        ::close(listenFd_);
        ::close(stopPipe_[0]);
        ::close(stopPipe_[1]);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    // Request lines received, in order ("POST /pay").
    std::vector<std::string> Received() {
        // Connection threads append while the test runs, so the caller gets a copy made under the
        // lock.
        std::lock_guard lock(mutex_);
        return received_;
    }
    int Connections() const { return accepted_; }

private:
    void Accept() {
        for (;;) {
            pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
            // There is no time limit here: the loop sleeps until a client connects or the stop
            // byte arrives.
            if (::poll(fds, 2, -1) < 0 || fds[1].revents) return;
            const int client = ::accept(listenFd_, nullptr, nullptr);
            if (client < 0) continue;
            ++accepted_;
            connections_.emplace_back([this, client] {
                Serve(client);
                ::close(client);
            });
        }
    }
    void Serve(int client) {
        std::string pending;
        char buffer[4096];
        for (;;) {
            // Only the end of the header is awaited. Bytes behind it stay in pending for the next
            // round, which fits a GET without a body; a POST leaves the loop before its body would
            // be taken for a request.
            while (pending.find("\r\n\r\n") == std::string::npos) {
                pollfd fds[2] = {{client, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
                // A connection silent for 5 seconds is given up as well, so a client that keeps it
                // open cannot hold the thread for good.
                if (::poll(fds, 2, 5000) <= 0 || fds[1].revents) return;
                const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
                if (n <= 0) return;
                pending.append(buffer, static_cast<std::size_t>(n));
            }
            // "POST /pay HTTP/1.1" is cut to "POST /pay"; the 4 below is the length of the
            // blank-line marker.
            const std::string line = pending.substr(0, pending.find(" HTTP/"));
            pending.erase(0, pending.find("\r\n\r\n") + 4);
            {
                // Recorded before the connection is dropped, so once the client notices the loss
                // the request is already in the list.
                std::lock_guard lock(mutex_);
                received_.push_back(line);
            }
            if (line != "GET /warm") return;  // acted on, never answered
            const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
            // MSG_NOSIGNAL turns a connection closed by the client into an error return; a SIGPIPE
            // would end the whole test process.
            if (::send(client, reply.data(), reply.size(), MSG_NOSIGNAL) <= 0) return;
        }
    }

    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    std::thread acceptor_;
    std::vector<std::thread> connections_;
    std::mutex mutex_;
    std::vector<std::string> received_;
    std::atomic<int> accepted_{0};
};

TEST(HttpOneSendTest, PostWhoseReplyIsLostIsSentOnceAndFails) {
    net::HttpClient::SetNoProxy(true);
    DroppingServer server;
    net::HttpRequest warm(server.Url("/warm"));
    ASSERT_TRUE(nettest::RunUntilDone(warm));
    ASSERT_EQ(warm.ResponseText(), "ok");

    // The warm connection is idle and alive as far as the client knows; the server will read the
    // next request on whatever connection it comes and drop it.
    net::HttpRequest pay(server.Url("/pay"), std::string("{\"tokens\":10}"));
    ASSERT_TRUE(nettest::RunUntilDone(pay));
    // Status 0 means that no answer arrived, which tells a lost reply from an error status sent by
    // the server.
    EXPECT_EQ(pay.StatusCode(), 0);
    EXPECT_FALSE(pay.Error().empty());
    const auto received = server.Received();
    // A count of 2 would mean the POST was repeated on a new connection after the first was
    // dropped.
    EXPECT_EQ(std::count(received.begin(), received.end(), "POST /pay"), 1);
}

TEST(HttpOneSendTest, GetsStillShareTheirConnection) {
    net::HttpClient::SetNoProxy(true);
    DroppingServer server;
    net::HttpRequest first(server.Url("/warm"));
    ASSERT_TRUE(nettest::RunUntilDone(first));
    net::HttpRequest second(server.Url("/warm"));
    ASSERT_TRUE(nettest::RunUntilDone(second));
    EXPECT_EQ(second.ResponseText(), "ok");
    // Both answers came over one accepted connection, so the rule for POST has not cost GETs their
    // reuse.
    EXPECT_EQ(server.Connections(), 1);
}

// Finishes a canned header: no body follows and the server closes the connection.
constexpr const char* kEnd = "Content-Length: 0\r\nConnection: close\r\n\r\n";

TEST(HttpRedirectSchemeTest, HttpsNeverFollowsToPlainHttp) {
    net::HttpClient::SetNoProxy(true);
    nettest::TestCa ca;
    const auto cert = ca.Issue("server", {"localhost"}, {"127.0.0.1"});
    nettest::CannedServer plain({{"/b", std::string("HTTP/1.1 200 OK\r\n") + kEnd}});
    auto tls = std::make_unique<httplib::SSLServer>(cert.certFile.c_str(), cert.keyFile.c_str());
    const std::string target = plain.Url("/b");
    tls->Get("/a",
             [target](const httplib::Request&, httplib::Response& res) { res.set_redirect(target, 302); });
    nettest::LocalServer server(std::move(tls), /*tls=*/true);
    net::HttpClient::SetCaFile(ca.CaFile());

    net::HttpRequest request(server.Url("/a"));
    ASSERT_TRUE(nettest::RunUntilDone(request));
    // The CA file is a process-wide setting, so it is put back before the expectations.
    net::HttpClient::SetCaFile("");
    // The 302 itself is not reported as the outcome: a refused redirect counts as a failed
    // transfer, with status 0.
    EXPECT_EQ(request.StatusCode(), 0);
    EXPECT_EQ(request.Error(), "Redirect to plain HTTP refused");
}

TEST(HttpRedirectSchemeTest, LoopbackHttpFollowsOnTheSameMachine) {
    net::HttpClient::SetNoProxy(true);
    nettest::CannedServer second({{"/b", std::string("HTTP/1.1 204 No Content\r\n") + kEnd}});
    nettest::CannedServer first(
        {{"/a", "HTTP/1.1 302 Found\r\nLocation: " + second.Url("/b") + "\r\n" + kEnd}});
    net::HttpRequest request(first.Url("/a"));
    ASSERT_TRUE(nettest::RunUntilDone(request));
    // 204 can only come from the second server, so the redirect to another port was followed.
    EXPECT_EQ(request.StatusCode(), 204);
    EXPECT_EQ(request.Error(), "");
}

}  // namespace

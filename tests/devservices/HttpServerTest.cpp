// How the service reads requests off the wire: framing, deadlines and many clients at once.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "RawConnection.h"
#include "ServiceFixture.h"
#include "devservices/ConnectionPool.h"
#include "devservices/RequestHead.h"

namespace devservices::testing {
namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// A length that two readers could understand differently would let them disagree on where a
// request ends. Status 0 means the head is accepted. Padding and leading zeros are allowed, while
// signs, lists and repeated lengths are not, even when the repeated values agree.
TEST(RequestHeadCheck, RefusesEveryLengthThatCanBeReadTwoWays) {
    struct Case {
        const char* headers;  // between the request line and the empty line
        int status;
    } cases[] = {
        {"Content-Length: 26\r\n", 0},
        {"content-length:   26  \r\n", 0},
        {"Content-Length: 0026\r\n", 0},
        {"Transfer-Encoding: chunked\r\n", 0},
        {"Transfer-Encoding: Chunked\r\n", 0},
        {"X-Note: a: b\r\n", 0},
        {"Content-Length: 26\r\nContent-Length: 27\r\n", 400},
        {"Content-Length: 26\r\nContent-Length: 26\r\n", 400},
        {"Content-Length: 26, 26\r\n", 400},
        {"Content-Length: +26\r\n", 400},
        {"Content-Length: -1\r\n", 400},
        {"Content-Length: 0x1a\r\n", 400},
        {"Content-Length: 2 6\r\n", 400},
        {"Content-Length:\r\n", 400},
        {"Content-Length: 26\r\nTransfer-Encoding: chunked\r\n", 400},
        {"Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n", 400},
        {"Transfer-Encoding: gzip, chunked\r\n", 501},
        {"Content-Length : 26\r\n", 400},
        {"Content-Length: 26\r\n X-Folded: yes\r\n", 400},
        {"No colon here\r\n", 400},
        {"Content-Length: 1048577\r\n", 413},
        {"Content-Length: 18446744073709551616\r\n", 413},
        {"Content-Length: 99999999999999999999999999999999\r\n", 413},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.headers);
        // The entries end in their own line break, so the one added here makes the empty line that
        // closes the head.
        std::string head = std::string("POST /v1/new-guest?x=1 HTTP/1.1\r\nHost: h\r\n") + c.headers + "\r\n";
        // End gives the position just past the empty line, which here is the length of the whole
        // text.
        ASSERT_EQ(RequestHead::End(head), head.size());
        // The limit is 1 << 20, or 1048576 bytes, so 1048577 is one too many. The table also has
        // 18446744073709551616, which is 2 to the 64th and would wrap to 0 in a 64-bit counter.
        RequestHead::Verdict v = RequestHead::Check(head, 1 << 20);
        EXPECT_EQ(v.status, c.status) << v.message;
        // Method and path are filled in for refused heads too, and the path comes without its
        // query string.
        EXPECT_EQ(v.method, "POST");
        EXPECT_EQ(v.path, "/v1/new-guest");
    }
    EXPECT_EQ(RequestHead::Check("GET / HTTP/1.1\nHost: h\n\n", 100).status, 400);  // bare LF
    // With no empty line yet the head is unfinished, and npos says that more has to be read.
    EXPECT_EQ(RequestHead::End("GET / HTTP/1.1\r\nHost: h\r\n"), std::string::npos);
}

TEST(ConnectionPoolGrowth, AddsThreadsWhileAllAreBusyUpToItsMost) {
    // The pool starts with one thread and may grow to three, so five jobs that block leave two in
    // the queue.
    ConnectionPool pool(1, 3);
    EXPECT_EQ(pool.Threads(), 1u);
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    int finished = 0;
    bool release = false;
    for (int i = 0; i < 5; ++i) {
        // Each job holds its thread until release is set. Waiting gives up the mutex, which lets
        // the other jobs get in and count themselves.
        pool.enqueue([&] {
            std::unique_lock lock(mutex);
            ++running;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
            ++finished;
        });
    }
    {
        // The lock lives in a block of its own because the next block locks the same mutex from
        // this thread.
        std::unique_lock lock(mutex);
        EXPECT_TRUE(changed.wait_for(lock, 5s, [&] { return running == 3; }));
    }
    EXPECT_EQ(pool.Threads(), 3u);  // the other two wait for a thread
    {
        std::lock_guard lock(mutex);
        // The flag is set under the mutex so that a job cannot test it, miss the notification and
        // then sleep for good.
        release = true;
    }
    changed.notify_all();
    pool.shutdown();  // runs what is queued first
    // Three jobs were running and two were queued, so 5 shows that the queued ones were not thrown
    // away.
    EXPECT_EQ(finished, 5);
}

class HttpServerTest : public ServiceTest {
protected:
    // The framing headers must each end in a line break, as the one added after them makes the
    // empty line before the body. The body is sent as given, whatever length the framing claims.
    std::string NewGuestRequest(const std::string& framing, const std::string& body) {
        return "POST /v1/new-guest HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
               Game().serverToken + "\r\nContent-Type: application/json\r\n" + framing + "\r\n" + body;
    }
    // Counts guests through test control, so a test can tell whether a request was acted on and
    // not just how it was answered.
    std::size_t Guests() {
        std::size_t n = 0;
        json accounts = Body(Client()->Get("/test-control/accounts"))["accounts"];
        for (const json& a : accounts) {
            if (a.value("isGuest", false)) ++n;
        }
        return n;
    }
};

TEST_F(HttpServerTest, AmbiguousLengthsAreRefusedAtOnceAndTheConnectionCloses) {
    struct Case {
        std::string framing;
        int status;
    } cases[] = {
        {"Content-Length: 2\r\nContent-Length: 9\r\n", 400},
        {"Content-Length: 2, 2\r\n", 400},
        {"Content-Length: +2\r\n", 400},
        {"Content-Length: 2\r\nTransfer-Encoding: chunked\r\n", 400},
        {"Content-Length: -1\r\n", 400},
        {"Content-Length: 18446744073709551616\r\n", 413},
        {"Content-Length: 2097152\r\n", 413},
    };
    // A fresh connection is used for each case, because the server must close the one it refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framing);
        RawConnection raw(Server().Port());
        auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(raw.Send(NewGuestRequest(c.framing, "{}")));
        std::string reply = raw.ReadReply();
        EXPECT_EQ(RawConnection::Status(reply), c.status) << reply;
        EXPECT_NE(reply.find("Connection: close"), std::string::npos);
        EXPECT_TRUE(raw.ClosedWithin(5s));
        // Answered at once, not after waiting for a body that never comes (generous bound).
        EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    }
    EXPECT_EQ(Guests(), 0u);  // none of them was acted on
    json refused = RequestsLog("POST", "/v1/new-guest");
    // Refused requests still appear in the log, one for each of the seven cases.
    ASSERT_EQ(refused.size(), std::size(cases));
    for (const json& e : refused) EXPECT_EQ(e["outcome"], "refused");

    // Framed plainly, the same request works and the connection stays open.
    RawConnection raw(Server().Port());
    ASSERT_TRUE(raw.Send(NewGuestRequest("Content-Length: 2\r\n", "{}")));
    EXPECT_EQ(RawConnection::Status(raw.ReadReply()), 200);
    // The same body in chunks: a chunk of 2 bytes holding {}, then the chunk of size 0 that ends
    // it. It goes over the connection used just before, which shows where the server thought the
    // first request ended.
    ASSERT_TRUE(raw.Send(NewGuestRequest("Transfer-Encoding: chunked\r\n", "2\r\n{}\r\n0\r\n\r\n")));
    EXPECT_EQ(RawConnection::Status(raw.ReadReply()), 200);
    EXPECT_EQ(Guests(), 2u);
}

class SlowClientTest : public HttpServerTest {
protected:
    // Two threads make it easy to have more stalled clients than threads. The short limits, 600 ms
    // for the head and 1200 ms for the whole request, keep the test quick.
    void Configure(ServiceConfig& config) override {
        config.threads = 2;
        config.headerTimeoutMs = 600;
        config.requestTimeoutMs = 1200;
    }
};

TEST_F(SlowClientTest, SlowConnectionsDoNotHoldUpOthersAndAreCutOffAtTheirDeadline) {
    // Seventeen clients that start a request and stall, more than the threads kept ready.
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 17; ++i) {
        slow.push_back(std::make_unique<RawConnection>(Server().Port()));
        // The text stops in the middle of a header name, so the head is never complete and the
        // head deadline applies.
        ASSERT_TRUE(slow.back()->Send("POST /v1/new-guest HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Le"));
    }
    auto start = std::chrono::steady_clock::now();
    httplib::Result res = Client()->Get("/v1/accounts/" + Game().gameAddress + "/balance");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    // The bound lies below the 600 ms head limit. An answer that came only after stalled clients
    // had been cut off would be too late.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 500ms);  // not after the stalled ones' deadline

    // A stalled head is answered 408 and closed once its deadline passes.
    for (auto& s : slow) {
        EXPECT_EQ(RawConnection::Status(s->ReadReply(5s)), 408);
        EXPECT_TRUE(s->ClosedWithin(5s));
    }
    // So is a body that trickles in past the deadline for the whole request.
    RawConnection trickle(Server().Port());
    // The head is complete here but only 1 of 100 body bytes is sent, so the limit for the whole
    // request has to end it. Only the closing is checked, not a reply.
    ASSERT_TRUE(trickle.Send(NewGuestRequest("Content-Length: 100\r\n", "{")));
    EXPECT_TRUE(trickle.ClosedWithin(5s));
    EXPECT_EQ(Guests(), 0u);
}

TEST_F(HttpServerTest, StoppingDoesNotWaitForStalledClients) {
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 5; ++i) {
        slow.push_back(std::make_unique<RawConnection>(Server().Port()));
        ASSERT_TRUE(slow.back()->Send("GET / HTTP/1.1\r\nHo"));
    }
    // This connection has had its answer and sits between requests, a different state from the
    // stalled ones, and stopping must close it too.
    RawConnection idle(Server().Port());
    ASSERT_TRUE(idle.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    ASSERT_EQ(RawConnection::Status(idle.ReadReply()), 200);
    auto start = std::chrono::steady_clock::now();
    Server().Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);  // their head deadline is 10 s
    EXPECT_TRUE(idle.ClosedWithin(1s));
}

class ConnectionCapTest : public HttpServerTest {
protected:
    void Configure(ServiceConfig& config) override { config.maxConnections = 3; }
};

TEST_F(ConnectionCapTest, ConnectionsPastTheCapAreTurnedAwayAtOnce) {
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < 3; ++i) {
        // Waiting for each reply makes sure the server has taken up the connection, so all three
        // places are filled before the extra client arrives.
        held.push_back(std::make_unique<RawConnection>(Server().Port()));
        ASSERT_TRUE(held.back()->Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
        ASSERT_EQ(RawConnection::Status(held.back()->ReadReply()), 200);  // now open and idle
    }
    RawConnection extra(Server().Port());
    ASSERT_TRUE(extra.Send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_EQ(RawConnection::Status(extra.ReadReply()), 503);
    EXPECT_TRUE(extra.ClosedWithin(5s));
    // The server notices the closed connections in its own time, so the loop below tries up to 50
    // times with 20 ms between tries, about a second of waiting, instead of expecting room at
    // once.
    held.clear();  // once they go, there is room again
    bool answered = false;
    for (int attempt = 0; attempt < 50 && !answered; ++attempt) {
        httplib::Result res = Client()->Get("/");
        answered = res && res->status == 200;
        if (!answered) std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(answered);
}

TEST_F(HttpServerTest, SixtyFourClientsAtOnceAreAllServed) {
    // The counter is atomic because 64 threads add to it. Failed calls are simply not counted and
    // show up in the total.
    std::atomic<int> ok{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < 64; ++i) {
        clients.emplace_back([&] {
            // Each thread has its own client and sends its 8 requests over a kept-alive
            // connection, so many connections are open side by side.
            auto client = Client();
            client->set_keep_alive(true);
            for (int k = 0; k < 8; ++k) {
                httplib::Result res = client->Get("/v1/accounts/" + Game().gameAddress + "/rewards");
                if (res && res->status == 200) ++ok;
            }
        });
    }
    // The threads refer to locals of this test, and destroying a thread that was not joined would
    // end the program. After the joins the total must be 512.
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(ok, 64 * 8);
}

}  // namespace
}  // namespace devservices::testing

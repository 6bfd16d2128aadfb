// Download progress: what has arrived, and the length the server announced.
#include <gtest/gtest.h>

#include "net/support/CannedServer.h"
#include "net/support/Drive.h"

namespace {

TEST(HttpProgress, TheAnnouncedLengthAndTheBytesReceived) {
    net::HttpClient::SetNoProxy(true);
    nettest::CannedServer server({
        {"/sized", "HTTP/1.1 200 OK\r\nContent-Length: 11\r\n\r\nhello world"},
        {"/unsized", "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\nhello"},
    });

    net::HttpRequest sized(server.Url("/sized"));
    // Nothing is counted before the request is sent, and -1 marks a length that is not known, as
    // distinct from an announced length of 0.
    EXPECT_EQ(sized.BytesReceived(), 0u);
    EXPECT_EQ(sized.ExpectedBytes(), -1);
    ASSERT_TRUE(nettest::RunUntilDone(sized));
    EXPECT_EQ(sized.Error(), "");
    EXPECT_EQ(sized.BytesReceived(), 11u);
    EXPECT_EQ(sized.ExpectedBytes(), 11);

    net::HttpRequest unsized(server.Url("/unsized"));
    ASSERT_TRUE(nettest::RunUntilDone(unsized));
    EXPECT_EQ(unsized.BytesReceived(), 5u);
    // Without a Content-Length the body ends where the connection closes, so the 5 bytes of
    // "hello" are counted but the length stays unknown even after completion.
    EXPECT_EQ(unsized.ExpectedBytes(), -1);
}

}  // namespace

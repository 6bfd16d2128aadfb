/*
 * Checks how a second start of the game passes its launch url to the game already running, over a
 * Unix socket in the runtime folder. The fixture points XDG_RUNTIME_DIR at a folder of its own and
 * works out the socket path from it. A listening channel answers when it is polled, so a test that
 * expects an answer sends from a second thread while the main thread polls or runs frames. The
 * stored url, the window focus and the single-instance role are reached through static calls and
 * so are shared by the whole process.
 */
#include "wallet/LaunchUrlChannel.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "engine/Application.h"
#include "wallet/LaunchUrl.h"
#include "wallet/support/WalletFixture.h"

using ZindlesSDK::LaunchUrl;
using ZindlesSDK::LaunchUrlChannel;

namespace {

class LaunchUrlChannelTest : public wallettest::WalletFixture {
protected:
    void SetUp() override {
        WalletFixture::SetUp();
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        // The text is copied because a later `setenv` may invalidate the pointer from `getenv`. An
        // unset variable is kept apart from an empty one, so that TearDown can unset it again.
        savedRuntime = old ? std::optional<std::string>(old) : std::nullopt;
        runtime = dir / "run";
        std::filesystem::create_directories(runtime);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // Asked for after the variable is set, since the socket path is built from it.
        path = LaunchUrlChannel::SocketPath(engine::Application::identifier());
    }
    void TearDown() override {
        // Tests that call `BeginSingleInstance` do not end it themselves, and no local object owns
        // that listener, so it is ended here before the variable changes back.
        LaunchUrlChannel::EndSingleInstance();
        if (savedRuntime) {
            ::setenv("XDG_RUNTIME_DIR", savedRuntime->c_str(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
        }
        WalletFixture::TearDown();
    }
    // Hands url over from another thread while this one polls, as the running game would.
    bool HandOverWhilePolling(LaunchUrlChannel& channel, const std::string& url,
                              std::vector<std::string>& received) {
        // Read by the polling loop while the other thread writes it, hence atomic. `taken` can be
        // a plain bool because it is read after the join.
        std::atomic<bool> finished{false};
        bool taken = false;
        std::thread other([&] {
            std::string error;
            taken = LaunchUrlChannel::HandOver(path, url, error);
            finished = true;
        });
        // Polls until the other side has its answer (bounded by the hand-over's own time-out).
        while (!finished) {
            for (auto& u : channel.Poll()) received.push_back(u);
            std::this_thread::yield();
        }
        other.join();
        // Picks up a url that came in after the loop's last poll but before `finished` was seen.
        for (auto& u : channel.Poll()) received.push_back(u);
        return taken;
    }
    std::filesystem::path runtime;
    std::string path;
    std::optional<std::string> savedRuntime;
};

TEST_F(LaunchUrlChannelTest, TheSocketLivesInTheRuntimeFolder) {
    EXPECT_EQ(path, (runtime / "com.Velloran.Bastrow.launch").string());
    ::unsetenv("XDG_RUNTIME_DIR");
    // Without an absolute runtime folder there is no path at all, rather than one relative to the
    // working folder.
    EXPECT_EQ(LaunchUrlChannel::SocketPath("x"), "");
    ::setenv("XDG_RUNTIME_DIR", "relative/dir", 1);
    EXPECT_EQ(LaunchUrlChannel::SocketPath("x"), "");
}

TEST_F(LaunchUrlChannelTest, ASecondStartHandsItsUrlToTheRunningGame) {
    LaunchUrlChannel channel;
    std::string error;
    ASSERT_TRUE(channel.Listen(path, error)) << error;
    std::vector<std::string> received;
    const std::string url = "com.velloran.bastrow://cb?requestId=r1&txId=t1";
    EXPECT_TRUE(HandOverWhilePolling(channel, url, received));
    EXPECT_EQ(received, std::vector<std::string>{url});
}

TEST_F(LaunchUrlChannelTest, OnlyTheGamesOwnUrlsAreTaken) {
    LaunchUrlChannel channel;
    std::string error;
    ASSERT_TRUE(channel.Listen(path, error)) << error;
    // Refused in turn: a foreign scheme, the game's scheme without `//`, a control character
    // inside the url, and a url longer than the limit, since the 23 characters of the prefix come
    // on top of `kMaxUrlBytes`.
    for (const std::string& url :
         {std::string("https://evil.example/?code=1"), std::string("com.velloran.bastrow:"),
          std::string("com.velloran.bastrow://a\rb"),
          "com.velloran.bastrow://" + std::string(LaunchUrlChannel::kMaxUrlBytes, 'a')}) {
        std::vector<std::string> received;
        EXPECT_FALSE(HandOverWhilePolling(channel, url, received)) << url.substr(0, 40);
        EXPECT_TRUE(received.empty());
    }
    // The scheme compares without regard to case, as schemes do.
    std::vector<std::string> received;
    EXPECT_TRUE(HandOverWhilePolling(channel, "COM.Velloran.BASTROW://cb?cancel=true", received));
}

TEST_F(LaunchUrlChannelTest, OneGameListensAtATime) {
    LaunchUrlChannel first, second;
    std::string error;
    ASSERT_TRUE(first.Listen(path, error)) << error;
    EXPECT_FALSE(second.Listen(path, error));
    EXPECT_NE(error.find("another game"), std::string::npos) << error;
    // Closing removes the socket file, which frees the path for `second`; its failed attempt does
    // not keep it from listening later.
    first.Close();
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(second.Listen(path, error)) << error;
}

TEST_F(LaunchUrlChannelTest, ASocketLeftByAGameThatEndedIsReplaced) {
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);  // the file stays; nobody listens
    }
    LaunchUrlChannel channel;
    std::string error;
    // A plain bind would fail because the file exists, so `Listen` has to tell a dead socket from
    // one in use.
    EXPECT_TRUE(channel.Listen(path, error)) << error;
}

TEST_F(LaunchUrlChannelTest, AFileInTheWayIsLeftAlone) {
    { std::ofstream(path) << "not a socket"; }
    LaunchUrlChannel channel;
    std::string error;
    EXPECT_FALSE(channel.Listen(path, error));
    EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST_F(LaunchUrlChannelTest, NobodyListeningMeansNoHandOver) {
    std::string error;
    EXPECT_FALSE(LaunchUrlChannel::HandOver(path, "com.velloran.bastrow://cb", error));
    EXPECT_FALSE(error.empty());
}

TEST_F(LaunchUrlChannelTest, TheFirstStartKeepsItsUrlAndDeliversLaterOnesToTheWallet) {
    CreateClient();
    // A sign-up sent to the desktop's browser waits for its code from a later start.
    wallettest::Answers a;
    Z().SignUp(a.Success(), a.Failure(), true);

    EXPECT_EQ(LaunchUrlChannel::BeginSingleInstance(std::string("com.velloran.bastrow://first")),
              LaunchUrlChannel::Role::Primary);
    EXPECT_EQ(LaunchUrl::Stored(), "com.velloran.bastrow://first");
    // Emptied so that the wait below ends on the url handed over, not on this one.
    LaunchUrl::Clear();

    // The browser's redirect arrives while the game is in the background.
    engine::Application::SetFocused(false);
    bool taken = false;
    std::string error;
    std::thread second([&] {
        taken = LaunchUrlChannel::HandOver(path, "com.velloran.bastrow://cb?code=the-code-1234", error);
    });
    // Running frames is what lets the game's side take the url and answer the second thread.
    ASSERT_TRUE(RunUntil([&] { return !LaunchUrl::Stored().empty(); }, std::chrono::seconds(5)));
    second.join();
    EXPECT_TRUE(taken) << error;
    EXPECT_TRUE(sent.empty());
    // Coming to the front sends the stored code within this call: no frame runs before the request
    // is counted.
    engine::Application::SetFocused(true);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Path(), "/oauth/token");
    EXPECT_NE(sent[0].body->find("\"code\":\"the-code-1234\""), std::string::npos);
    Settle();
}

TEST_F(LaunchUrlChannelTest, AForeignStartUrlIsNotKept) {
    EXPECT_EQ(LaunchUrlChannel::BeginSingleInstance(std::string("https://evil.example/")),
              LaunchUrlChannel::Role::Primary);
    // The start still becomes the primary game; only its url is dropped.
    EXPECT_EQ(LaunchUrl::Stored(), "");
}

TEST_F(LaunchUrlChannelTest, ALinkTheRunningGameRefusesEndsTheSecondStart) {
    LaunchUrlChannel running;
    std::string error;
    ASSERT_TRUE(running.Listen(path, error)) << error;
    struct Case {
        const char* url;
        LaunchUrlChannel::Role role;
    };
    for (const Case& c :
         {Case{"http://example.invalid/", LaunchUrlChannel::Role::Refused},
          Case{"com.velloran.bastrow://cb?cancel=true", LaunchUrlChannel::Role::HandedOver}}) {
        std::atomic<bool> finished{false};
        // Primary is neither of the expected roles, so a start that wrongly took over as the game
        // would be caught.
        LaunchUrlChannel::Role role = LaunchUrlChannel::Role::Primary;
        std::thread second([&] {
            role = LaunchUrlChannel::BeginSingleInstance(std::string(c.url));
            finished = true;
        });
        // `BeginSingleInstance` waits for an answer from the running game, so this side has to
        // poll until it returns.
        while (!finished) {
            running.Poll();
            std::this_thread::yield();
        }
        second.join();
        EXPECT_EQ(role, c.role) << c.url;
        EXPECT_TRUE(running.IsListening()) << "the running game stays the one that listens";
    }
    std::string why;
    // With no socket at the path the result is NoGame, kept apart from a refusal: a start that was
    // refused must not go on to become the game.
    EXPECT_EQ(LaunchUrlChannel::HandOverTo(dir / "nobody.launch", "com.velloran.bastrow://cb", why),
              LaunchUrlChannel::HandOverResult::NoGame);
}

TEST_F(LaunchUrlChannelTest, ALinkForAGameInTheBackgroundRaisesItsWindow) {
    int raised = 0;
    engine::Application::SetWindowRaiser([&] { ++raised; });
    engine::Application::SetFocused(false);
    LaunchUrlChannel::Deliver("com.velloran.bastrow://cb?cancel=true");
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(LaunchUrl::Stored(), "com.velloran.bastrow://cb?cancel=true") << "kept for the focus";
    LaunchUrl::Clear();
    engine::Application::SetFocused(true);
    LaunchUrlChannel::Deliver("com.velloran.bastrow://cb?cancel=true");
    EXPECT_EQ(raised, 1) << "a game in front is not raised";
    // The raiser refers to the local counter, so it must not outlive the test.
    engine::Application::SetWindowRaiser(nullptr);
    LaunchUrl::Clear();
}

}  // namespace

/*
 * Checks what a program started by Application::OpenURL receives. The fixture writes a shell
 * script called xdg-open and puts its folder first in PATH, so the call runs the script. The
 * script records its ignored signals, argument count and first argument in a file, which the test
 * waits for and reads line by line.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "engine/Application.h"

namespace {

namespace fs = std::filesystem;

// The desktop's opener replaced by a script that writes down what it was started with.
class UrlOpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("bastrow-opener-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        const fs::path script = dir_ / "xdg-open";
        // The record is built under another name and renamed when complete, so the waiting test
        // never reads half of it.
        std::ofstream(script) << "#!/bin/sh\n"
                                 "grep '^SigIgn:' /proc/self/status > \"$0.part\"\n"
                                 "printf '%s\\n' \"$#\" \"$1\" >> \"$0.part\"\n"
                                 "mv \"$0.part\" \"$0.out\"\n";
        fs::permissions(script, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        ::setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
        engine::Application::SetUrlOpener(nullptr);
    }
    void TearDown() override {
        ::setenv("PATH", oldPath_.c_str(), 1);
        fs::remove_all(dir_);
    }

    // What the script wrote, once it has finished.
    std::string WaitForRecord() {
        const fs::path out = dir_ / "xdg-open.out";
        // After ten seconds without a record the result is empty, and the SigIgn check in the test
        // then fails.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fs::exists(out) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_;
    std::string oldPath_;
};

TEST_F(UrlOpenerTest, TheOpenerGetsTheLinkAsOneArgumentAndTheDefaultBrokenPipeSignal) {
    // This process ignores SIGPIPE, as the game does ...
    struct sigaction current {};
    ASSERT_EQ(::sigaction(SIGPIPE, nullptr, &current), 0);
    // Ignored signals stay ignored across exec, so the opener would inherit this setting unless
    // the launch resets it. The test depends on SIGPIPE being ignored already.
    ASSERT_EQ(current.sa_handler, SIG_IGN);

    // A shell would split this at the spaces and act on the semicolon, ampersand and $(id).
    const std::string url = "https://example.test/a b?c=1;touch x&d=$(id)";
    ASSERT_TRUE(engine::Application::OpenURL(url));
    std::istringstream record(WaitForRecord());
    std::string ignoredLine, count, arg;
    std::getline(record, ignoredLine);
    std::getline(record, count);
    std::getline(record, arg);
    ASSERT_EQ(ignoredLine.rfind("SigIgn:", 0), 0u) << ignoredLine;
    // ... and the opener it starts does not.
    const unsigned long long ignored = std::stoull(ignoredLine.substr(7), nullptr, 16);
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << ignoredLine;
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg, url);
}

}  // namespace

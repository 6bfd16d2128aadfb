// The game run headless against the local services: its report line lists the start
// sequence's login and balance events.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bridge/DevServicesProcess.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct ProgramRun {
    // Stays -1 when the pipe or the spawn fails. On Linux the low seven bits of -1 are all set, so
    // WIFEXITED is false and the test stops at that assertion.
    int status = -1;
    std::string out;
};

// Runs the program with extra environment entries; its standard output, within the time.
ProgramRun RunProgram(std::vector<std::string> args, const std::vector<std::string>& env,
                      std::chrono::seconds timeout) {
    // The given entries come before the inherited ones and duplicates stay in the list. A lookup
    // that takes the first match, as glibc's getenv does, finds the given value.
    std::vector<std::string> environment(env);
    for (char** e = environ; *e; ++e) environment.emplace_back(*e);
    // Both arrays point into the strings of args and environment, so neither vector may change
    // before the spawn. Each array ends with a null pointer, which exec needs.
    std::vector<char*> argv, envp;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    int out[2];
    // Close-on-exec keeps both pipe ends out of the program. The copy that adddup2 makes on
    // descriptor 1 does not carry the flag and stays open.
    if (pipe2(out, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // As long as the parent held a write end, the read below would never see the end of the
    // output.
    close(out[1]);
    ProgramRun run;
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    // The deadline is fixed once, so each poll waits only for the time that remains, however often
    // output arrives.
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd p{out[0], POLLIN, 0};
        if (left <= 0 || poll(&p, 1, static_cast<int>(left)) <= 0) break;
        char buffer[4096];
        const ssize_t n = read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        run.out.append(buffer, static_cast<std::size_t>(n));
    }
    close(out[0]);
    // A result of 0 means the child is still running. It is killed and then reaped, and its status
    // then tells of a signal, not of an exit.
    if (waitpid(pid, &run.status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &run.status, 0);
    }
    return run;
}

TEST(HeadlessReportTest, TheStartSequenceIsReportedWithItsLoginAndBalance) {
    bridgetest::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "services");
    std::filesystem::create_directories(dir.Path() / "game");
    bridgetest::DevServicesProcess services(dir.Path() / "services");
    ASSERT_FALSE(services.BaseUrl().empty()) << services.ErrorText();

    const ProgramRun run =
        RunProgram({BASTROW_EXE, "--headless", "--frames", "600", "--report", "--config",
                    services.ConfigFile().string()},
                   {"BASTROW_DATA_DIR=" + (dir.Path() / "game").string(), "BASTROW_NO_KEYRING=1",
                    "NO_PROXY=127.0.0.1,localhost", "no_proxy=127.0.0.1,localhost"},
                   std::chrono::seconds(60));
    ASSERT_TRUE(WIFEXITED(run.status)) << run.out;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.out;

    // With exceptions switched off, text that is not JSON gives a discarded value, which is not an
    // object, so the next assertion fails and prints the output.
    const nlohmann::json report = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(report.is_object()) << run.out;
    EXPECT_EQ(report.value("frames", 0), 600);
    ASSERT_TRUE(report.contains("events")) << run.out;
    std::vector<std::string> events = report["events"].get<std::vector<std::string>>();
    ASSERT_EQ(events.size(), 4u) << run.out;
    // A first start: a new guest account. The balance may arrive before or after the details.
    EXPECT_EQ(events[0], "OnLoginStatusChanged:Success");
    EXPECT_EQ(events[1], "OnBalanceUpdated:-1");
    // Sorting the last two entries puts "OnBalanceUpdated" before "OnLogin", as B sorts before L,
    // whichever came first. The size check above makes begin() + 2 valid.
    std::sort(events.begin() + 2, events.end());
    EXPECT_EQ(events[2], "OnBalanceUpdated:500");
    EXPECT_TRUE(events[3].starts_with("OnLogin:true,true,Guest ")) << events[3];
    // The settings were closed at the end: everything is in the database file, no WAL is left.
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "game" / "settings.db"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "game" / "settings.db-wal"));
}

}  // namespace

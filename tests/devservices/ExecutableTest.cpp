// The bastrow-dev-services program itself, started as a child process.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>

#include "ServiceFixture.h"
#include "devservices/LocalConfigFile.h"

// POSIX leaves the declaration of environ to the program. It is handed to posix_spawn so that the
// child gets this process's environment.
extern char** environ;

namespace devservices::testing {
namespace {

using nlohmann::json;

// A child process with its standard output and error read through pipes.
class Child {
public:
    // Starts the program with the given options and keeps the read ends of two pipes. The program
    // path goes in front as argv[0], and posix_spawn takes it as a path without searching PATH.
    explicit Child(std::vector<std::string> args) {
        args.insert(args.begin(), BASTROW_DEV_SERVICES_EXE);
        int out[2];
        int err[2];
        // Close-on-exec makes the child drop its copies of the pipe ends when the program starts.
        // The copies that dup2 puts on descriptors 1 and 2 do not carry the flag, so those stay
        // open.
        if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_adddup2(&actions, err[1], 2);
        std::vector<char*> argv;
        // The pointers lead into the strings of args, so args must not change between here and the
        // spawn. The list has to end in a null pointer.
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
            throw std::runtime_error("spawn");
        }
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its write ends. While it held them, a read would never report
        // end of file after the child exits.
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    // A test that stops early on a failed assertion still leaves no process behind. After Wait the
    // pid is -1, so a child already collected is not signalled again.
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            Wait();
        }
        close(out_);
        close(err_);
    }

    // Reads standard output until it holds `lines` lines or the deadline passes.
    std::vector<std::string> ReadLines(std::size_t lines,
                                       std::chrono::seconds timeout = std::chrono::seconds(20)) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        // The text gathered so far is kept in out_text_, so a later call counts and returns lines
        // from the start of the output again.
        while (Count(out_text_) < lines && std::chrono::steady_clock::now() < deadline) {
            if (!Pump(out_, out_text_, deadline)) break;
        }
        std::vector<std::string> result;
        std::size_t start = 0;
        while (result.size() < lines) {
            std::size_t end = out_text_.find('\n', start);
            // An unfinished last line is left out. The result can therefore be shorter than asked,
            // and callers check its size before indexing.
            if (end == std::string::npos) break;
            result.push_back(out_text_.substr(start, end - start));
            start = end + 1;
        }
        return result;
    }

    // Standard error until the process closes it.
    std::string ReadErrorToEnd() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Pump(err_, err_text_, deadline)) {
        }
        return err_text_;
    }

    // Call this only before Wait. Afterwards pid_ is -1, which kill takes to mean every process
    // the caller may signal.
    void Signal(int sig) { kill(pid_, sig); }

    // The exit status, or -1 when it did not end normally.
    int Wait() {
        // Blocks without a deadline, so the tests first make sure that the child is about to end.
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    static std::size_t Count(const std::string& s) {
        return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
    }

    // One read; false at end of file or time-out.
    static bool Pump(int fd, std::string& into, std::chrono::steady_clock::time_point deadline) {
        // The time left is worked out afresh on each call, so many small reads share one deadline.
        // Less than a millisecond rounds down to zero and counts as expired.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        // Poll gives 0 on time-out and -1 on error. When the writer has closed the pipe it returns
        // at once, and the read below then gives 0.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
        char buffer[4096];
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return false;
        into.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string out_text_;
    std::string err_text_;
};

TEST(Executable, AnnouncesItsAddressServesAndStopsOnSigterm) {
    TempDir dir;
    std::string data = (dir.Path() / "state.sqlite3").string();
    std::string conf = (dir.Path() / "game" / "local.conf").string();
    // Port 0 lets the system pick a free port, so test runs do not collide. The real one is
    // learned from the first line printed.
    Child child({"--port", "0", "--data", data, "--config-out", conf});
    std::vector<std::string> lines = child.ReadLines(2);
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_TRUE(lines[0].starts_with("listening on http://127.0.0.1:")) << lines[0];
    EXPECT_EQ(lines[1], "local configuration written to " + conf);
    std::string base = lines[0].substr(std::string("listening on ").size());

    std::map<std::string, std::string> values;
    // The file is read only after the second line has announced it, so it must be complete by
    // then.
    for (const auto& [k, v] : LocalConfigFile::Read(conf)) values[k] = v;
    EXPECT_EQ(values["wallet.base_url"], base);

    httplib::Client client(base);
    httplib::Result guest =
        client.Post("/v1/new-guest", {{"Authorization", "Bearer " + values["wallet.server_token"]}}, "{}",
                    "application/json;charset=UTF-8");
    ASSERT_TRUE(guest);
    ASSERT_EQ(guest->status, 200);
    json tokens = json::parse(guest->body);
    EXPECT_EQ(
        client.Get("/v1/me", {{"Authorization", "Bearer " + tokens["access_token"].get<std::string>()}})
            ->status,
        200);
    // The app id and key are the right ones, so the 401 is about the unknown refresh token.
    json token = {{"grant_type", "refresh_token"},
                  {"refresh_token", "nope"},
                  {"client_id", values["wallet.app_id"]},
                  {"client_secret", values["wallet.app_key"]}};
    EXPECT_EQ(client.Post("/v1/oauth/token", token.dump(), "application/json")->status, 401);

    child.Signal(SIGTERM);
    // Standard error is drained before waiting. A child blocked on a full pipe could not exit, and
    // Wait would then hang.
    std::string log = child.ReadErrorToEnd();
    EXPECT_EQ(child.Wait(), 0);

    // The log names the calls but never a credential.
    EXPECT_NE(log.find("POST /v1/new-guest 200"), std::string::npos) << log;
    for (const std::string& secret :
         {values["wallet.server_token"], values["wallet.app_key"], tokens["access_token"].get<std::string>(),
          tokens["firebase_token"].get<std::string>()}) {
        EXPECT_EQ(log.find(secret), std::string::npos);
    }
}

TEST(Executable, HelpAndBadOptions) {
    Child help({"--help"});
    std::vector<std::string> lines = help.ReadLines(1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("Usage: bastrow-dev-services"));
    EXPECT_EQ(help.Wait(), 0);

    // A bad option is reported on standard error with exit status 2, while help goes to standard
    // output with status 0.
    Child bad({"--bogus"});
    EXPECT_NE(bad.ReadErrorToEnd().find("unknown option --bogus"), std::string::npos);
    EXPECT_EQ(bad.Wait(), 2);
}

TEST(Executable, ReportsAPortInUse) {
    TempDir dir;
    Child first({"--data", (dir.Path() / "a.sqlite3").string()});
    std::vector<std::string> lines = first.ReadLines(1);
    ASSERT_EQ(lines.size(), 1u);
    std::string port = lines[0].substr(lines[0].rfind(':') + 1);
    // The second process gets a data file of its own, so the port is the only thing the two
    // compete for.
    Child second({"--port", port, "--data", (dir.Path() / "b.sqlite3").string()});
    EXPECT_NE(second.ReadErrorToEnd().find("cannot listen on 127.0.0.1:" + port), std::string::npos);
    EXPECT_EQ(second.Wait(), 1);
    // SIGINT has to end the service as cleanly as SIGTERM does in the first test.
    first.Signal(SIGINT);
    EXPECT_EQ(first.Wait(), 0);
}

}  // namespace
}  // namespace devservices::testing

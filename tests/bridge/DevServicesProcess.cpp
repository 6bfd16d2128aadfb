/*
 * Starts the local services as a child process and learns their address from what they print. The
 * constructor prepares arguments and pipes, forks, and reads standard output until two lines are
 * there or the time is up; a start that fails leaves the base address empty. Standard error is
 * read only when ErrorText asks for it or while the process is being stopped. The temporary folder
 * given to the process must outlive it.
 */
#include "DevServicesProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace bridgetest {

namespace {

using Clock = std::chrono::steady_clock;

// Reads what is there from fd into text, waiting until the deadline; false at end of file.
bool ReadSome(int fd, std::string& text, Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A timeout, an error and the end of the file all give false, so callers simply stop reading.
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left)) <= 0) return false;
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    text.append(buffer, static_cast<std::size_t>(n));
    return true;
}

}  // namespace

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bastrow-bridge-XXXXXX").string();
    // mkdtemp replaces the X characters in the string itself, so pattern then holds the real path.
    if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The overload with an error code reports failures there, so the destructor does not throw
    // when an entry cannot be removed.
    std::filesystem::remove_all(path_, ignored);
}

DevServicesProcess::DevServicesProcess(const std::filesystem::path& dir, std::vector<std::string> extraArgs) {
    configFile_ = dir / "local.conf";
    std::vector<std::string> args = {BASTROW_DEV_SERVICES_EXE,
                                     "--port",
                                     "0",
                                     "--data",
                                     (dir / "services.sqlite3").string(),
                                     "--config-out",
                                     configFile_.string(),
                                     "--test-control",
                                     "--quiet",
                                     "--threads",
                                     "4"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());

    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    if (pipe2(err, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    // Built before the fork, because allocating memory is not allowed between fork and exec in a
    // process that may have threads.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ == 0) {
        // Only async-signal-safe calls until exec. The service dies with the test process, even
        // when that one crashes.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent ended before prctl took effect, no death signal would come any more. The
        // changed parent id reveals that case.
        if (getppid() != parent) _exit(127);
        dup2(out[1], 1);
        dup2(err[1], 2);
        execve(argv[0], argv.data(), environ);
        _exit(127);
    }
    // With the parent's write ends closed, a child that exits early ends the wait below at once
    // instead of after 20 seconds.
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
    if (pid_ < 0) return;

    // "listening on http://127.0.0.1:PORT", then the configuration file's line.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (std::count(outText_.begin(), outText_.end(), '\n') < 2 && ReadSome(out_, outText_, deadline)) {
    }
    const std::string marker = "listening on ";
    auto at = outText_.find(marker);
    auto end = outText_.find('\n', at);
    if (at == std::string::npos || end == std::string::npos) return;
    baseUrl_ = outText_.substr(at + marker.size(), end - at - marker.size());
    port_ = std::stoi(baseUrl_.substr(baseUrl_.rfind(':') + 1));
}

DevServicesProcess::~DevServicesProcess() {
    // The process is stopped before the pipes are closed, since Stop still reads from the error
    // pipe.
    Stop();
    if (out_ >= 0) close(out_);
    if (err_ >= 0) close(err_);
}

std::string DevServicesProcess::ErrorText() {
    // Returns once nothing has arrived for 50 ms. The text is kept, so a later call gives the
    // earlier output again with the new added.
    while (ReadSome(err_, errText_, Clock::now() + std::chrono::milliseconds(50))) {
    }
    return errText_;
}

void DevServicesProcess::Stop() {
    if (pid_ <= 0) return;
    // A short grace only: the service would wait for the game's idle keep-alive connections.
    kill(pid_, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::milliseconds(300);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        // Poll the error pipe meanwhile so that a chatty child cannot block on a full pipe.
        std::string ignored;
        // The read also paces the loop, waiting up to 10 ms for output. What it gets is dropped
        // and does not appear in ErrorText.
        ReadSome(err_, ignored, Clock::now() + std::chrono::milliseconds(10));
    }
    // Marks the child as reaped, so another call does nothing and cannot signal a process that has
    // been given the same id.
    pid_ = -1;
}

}  // namespace bridgetest

#pragma once
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace bridgetest {

// A private folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// bastrow-dev-services started as a child process on a free port of 127.0.0.1, with test
// control, its state and the game's configuration written into dir. Stopped when destroyed.
class DevServicesProcess {
public:
    explicit DevServicesProcess(const std::filesystem::path& dir, std::vector<std::string> extraArgs = {});
    ~DevServicesProcess();
    DevServicesProcess(const DevServicesProcess&) = delete;
    DevServicesProcess& operator=(const DevServicesProcess&) = delete;

    // "http://127.0.0.1:PORT"; empty when the service did not come up.
    const std::string& BaseUrl() const { return baseUrl_; }
    int Port() const { return port_; }
    // The game's configuration file the service wrote.
    const std::filesystem::path& ConfigFile() const { return configFile_; }
    // What the service wrote to its standard error so far (its complaints if it failed).
    std::string ErrorText();

private:
    void Stop();

    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
    std::string outText_;
    std::string errText_;
    std::string baseUrl_;
    int port_ = 0;
    std::filesystem::path configFile_;
};

}  // namespace bridgetest

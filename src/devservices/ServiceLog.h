#pragma once

#include <mutex>
#include <string>

namespace devservices {

// The service's own log on standard error. Requests are logged by method, path and status only:
// queries and bodies carry codes and tokens and never reach it.
class ServiceLog {
public:
    explicit ServiceLog(bool logRequests) : logRequests_(logRequests) {}

    void Info(const std::string& message);
    void Error(const std::string& message);
    void Request(const std::string& method, const std::string& path, int status);

private:
    void Write(const char* level, const std::string& message);

    std::mutex mutex_;
    bool logRequests_;
};

}  // namespace devservices

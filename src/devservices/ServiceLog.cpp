/*
 * Formats each log entry as one line and writes it to standard error under a mutex, so entries
 * from parallel requests do not mix.
 */
#include "devservices/ServiceLog.h"

#include <cstdio>

#include "devservices/Clock.h"
#include "devservices/Text.h"

namespace devservices {

void ServiceLog::Write(const char* level, const std::string& message) {
    // Keep one entry per line whatever a client put into the path.
    std::string line = message;
    for (char& c : line) {
        // Without the cast, bytes of UTF-8 text would be negative where char is signed and turn
        // into '?'.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    std::lock_guard lock(mutex_);
    std::fprintf(stderr, "%s [dev-services] %s %s\n", Clock::NowIso8601().c_str(), level, line.c_str());
    std::fflush(stderr);
}

void ServiceLog::Info(const std::string& message) {
    Write("info", message);
}

void ServiceLog::Error(const std::string& message) {
    Write("error", message);
}

void ServiceLog::Request(const std::string& method, const std::string& path, int status) {
    // Silences requests only; Info and Error still write.
    if (!logRequests_) return;
    Write("info", method + " " + path + " " + std::to_string(status));
}

}  // namespace devservices

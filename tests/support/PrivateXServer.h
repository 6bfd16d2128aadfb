#pragma once
// An X server of the test's own (Xvfb on a free display number), so that what the test reads
// there (the keyboard focus, the windows) is not moved by anything else running at the time.
#include <sys/types.h>

#include <string>

namespace testsupport {

class PrivateXServer {
public:
    // Starts Xvfb with one screen of this size; check ok().
    PrivateXServer(int width, int height);
    // Stops the server.
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool ok() const { return !display_.empty(); }
    // ":N", for DISPLAY.
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace testsupport

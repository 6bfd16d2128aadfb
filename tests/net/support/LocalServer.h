#pragma once

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

namespace nettest {

// Runs a cpp-httplib server (plain or TLS) on 127.0.0.1 on a free port, on its own
// thread, from construction until destruction. Register the handlers before
// handing the server over. Idle connections are kept for keepAliveSeconds (the
// destructor waits that long for them at most); 0 closes each after its answer. A port
// of 0 picks a free one; a given one lets a server take over a port another has left.
class LocalServer {
public:
    explicit LocalServer(std::unique_ptr<httplib::Server> server, bool tls = false, int keepAliveSeconds = 1,
                         int port = 0);
    ~LocalServer();
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    int Port() const { return port_; }
    // "http(s)://127.0.0.1:<port>" followed by path.
    std::string Url(const std::string& path = "") const;

    httplib::Server& Server() { return *server_; }

private:
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    bool tls_ = false;
};

// A port on 127.0.0.1 where nothing listens (bound for a moment, then released).
int UnusedPort();

}  // namespace nettest

#pragma once

#include <map>
#include <string>
#include <thread>

namespace nettest {

// A bare TCP server on 127.0.0.1 that answers each request with fixed bytes chosen
// by the request path, then closes the connection. For status lines no ordinary
// server writes: no reason phrase, a 1xx before the answer, odd phrases.
// A listening TCP socket on 127.0.0.1 at a free port (written to port); throws when it cannot.
int ListenOnLoopback(int& port);

class CannedServer {
public:
    // path -> the whole response, status line included
    explicit CannedServer(std::map<std::string, std::string> responses);
    ~CannedServer();
    CannedServer(const CannedServer&) = delete;
    CannedServer& operator=(const CannedServer&) = delete;

    std::string Url(const std::string& path) const;

private:
    void Run();
    void Serve(int client);

    std::map<std::string, std::string> responses_;
    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
};

}  // namespace nettest

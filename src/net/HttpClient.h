#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace net {

// The one transfer engine behind every HttpRequest: a single libcurl multi handle
// whose connections are kept and reused. Everything runs on the thread that calls
// Pump() (the game's main thread); nothing here is locked.
class HttpClient {
public:
    HttpClient() = delete;

    // Moves every transfer along without blocking and marks finished requests done.
    // The frame loop calls this once per frame.
    static void Pump();

    // Waits up to maxWait for network activity (returns at once when nothing is in
    // flight), then pumps. For headless loops and tests.
    static void WaitAndPump(std::chrono::milliseconds maxWait);

    // Time-out given to requests created from now on (60 s unless changed).
    static void SetDefaultTimeout(std::chrono::milliseconds t);
    static std::chrono::milliseconds DefaultTimeout();

    // Trust the certificates in this PEM file instead of the system bundle ("" brings
    // the system bundle back). Applies to connections opened from now on. Peer
    // verification itself is always on.
    static void SetCaFile(std::string path);

    // Bypass any proxy from the environment (tests set this).
    static void SetNoProxy(bool noProxy);

    // Requests sent and not yet done.
    static std::size_t InFlight();
};

}  // namespace net

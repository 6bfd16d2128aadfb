#pragma once

#include "net/HttpClient.h"
#include "net/HttpRequest.h"

#include <chrono>
#include <functional>

namespace nettest {

// Pumps the transfer engine, as the frame loop would, until done() holds or the
// limit passes. Returns done().
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(20),
                      const std::function<void()>& perFrame = {}) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        net::HttpClient::WaitAndPump(std::chrono::milliseconds(20));
        if (perFrame) perFrame();
    }
    return done();
}

inline bool RunUntilDone(net::HttpRequest& request,
                         std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    if (!request.IsSent()) request.Send();
    return PumpUntil([&] { return request.IsDone(); }, limit);
}

}  // namespace nettest

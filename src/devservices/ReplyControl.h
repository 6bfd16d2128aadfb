#pragma once

#include <cstdint>
#include <string>

namespace devservices {

// What a route asks of the connection that carries its reply, beyond what HTTP headers can say: used by
// injected faults. Kept per request on the thread that serves it; the connection loop resets it before
// each request and reads it after the reply.
class ReplyControl {
public:
    struct State {
        std::int64_t connection = 0;  // the connection the request came on, counted from 1
        bool drop = false;            // no byte of the reply goes out; the connection is closed
        bool closeAfter = false;      // the reply goes out whole, then the connection is closed unannounced
        std::string reason;           // replaces the status line's reason phrase when not empty
    };

    static void Begin(std::int64_t connection);
    static void Drop();
    static void CloseAfterReply();
    static void SetReason(const std::string& reason);
    static const State& Current();
};

}  // namespace devservices

#pragma once

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devservices {

// Makes chosen routes misbehave for their next N calls: fail with a status, answer late, drop the
// connection, send JSON that does not parse, or close a kept-alive connection after answering. A fault
// strikes before the route does its work (nothing changes) or after it (the change is made, then the
// reply is lost or replaced). Only reachable when the service runs with --test-control.
class FaultInjector {
public:
    enum class Kind { Status, Delay, Drop, Malformed, Close };
    enum class Phase { Before, After };

    struct Rule {
        int id = 0;
        std::string route;   // a path; "*" matches within one segment, "**" matches anything
        std::string method;  // empty: any method
        Kind kind = Kind::Status;
        Phase phase = Phase::Before;
        int status = 0;      // Status: the reply's status (default 503); Malformed: default 200
        int delayMs = 0;     // waited before the fault (or, for Delay, before the normal reply)
        std::string body;    // Status: the reply body; empty: the route family's own error shape
        std::string reason;  // the status line's reason phrase; empty: the standard one
        int remaining = 1;
    };

    // Writes a route family's own error reply for an injected status.
    using FailureWriter = std::function<void(httplib::Response&, int status)>;

    int Add(Rule rule);
    std::vector<Rule> Rules() const;
    void Clear();
    // The first rule matching the call, with one use taken from it.
    std::optional<Rule> Take(const std::string& method, const std::string& path);

    // A handler that applies the next matching fault around `inner`.
    httplib::Server::Handler Wrap(httplib::Server::Handler inner, FailureWriter failure);

    // Ends every delay early; later delays are skipped.
    void Shutdown();

    static bool Matches(const std::string& pattern, const std::string& path);
    static const char* Name(Kind kind);
    static std::optional<Kind> KindNamed(const std::string& name);
    static const char* Name(Phase phase);
    static std::optional<Phase> PhaseNamed(const std::string& name);
    // A reason phrase that may stand in a status line: printable ASCII, 1 to 64 characters.
    static bool IsValidReason(const std::string& reason);

private:
    // False when shut down during the wait.
    bool Wait(int milliseconds);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Rule> rules_;
    int nextId_ = 1;
    bool shutdown_ = false;
};

}  // namespace devservices

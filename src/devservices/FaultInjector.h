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
// connection or send JSON that does not parse. Only reachable when the service runs with --test-control.
class FaultInjector {
public:
    enum class Kind { Status, Delay, Drop, Malformed };

    struct Rule {
        int id = 0;
        std::string route;   // a path; "*" matches within one segment, "**" matches anything
        std::string method;  // empty: any method
        Kind kind = Kind::Status;
        int status = 0;    // Status: the reply's status (default 503); Malformed: default 200
        int delayMs = 0;   // waited before the fault (or, for Delay, before the normal reply)
        std::string body;  // Status: the reply body; empty: the route family's own error shape
        int remaining = 1;
    };

    // Writes a route family's own error reply for an injected status.
    using FailureWriter = std::function<void(httplib::Response&, int status)>;

    int Add(Rule rule);
    std::vector<Rule> Rules() const;
    void Clear();
    // The first rule matching the call, with one use taken from it.
    std::optional<Rule> Take(const std::string& method, const std::string& path);

    // A handler that applies the next matching fault before (or instead of) `inner`.
    httplib::Server::Handler Wrap(httplib::Server::Handler inner, FailureWriter failure);

    // Ends every delay early; later delays are skipped.
    void Shutdown();

    static bool Matches(const std::string& pattern, const std::string& path);
    static const char* Name(Kind kind);
    static std::optional<Kind> KindNamed(const std::string& name);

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

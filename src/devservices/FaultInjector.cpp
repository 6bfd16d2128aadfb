/*
 * Wraps route handlers so that queued rules can replace, delay or cut off their replies. For each
 * request the wrapper takes at most one matching rule, runs the real handler before, after or not
 * at all depending on the rule, then shapes the reply. Effects that a Response cannot express go
 * through ReplyControl. One mutex guards the rules and the shutdown flag, and it is not held while
 * a handler runs.
 */
#include "devservices/FaultInjector.h"

#include <chrono>

#include "devservices/ReplyControl.h"
#include "devservices/Text.h"

namespace devservices {

namespace {

bool MatchFrom(const std::string& p, std::size_t pi, const std::string& s, std::size_t si) {
    while (pi < p.size()) {
        if (p[pi] == '*') {
            bool any = pi + 1 < p.size() && p[pi + 1] == '*';
            std::size_t next = pi + (any ? 2 : 1);
            for (std::size_t k = si; k <= s.size(); ++k) {
                if (MatchFrom(p, next, s, k)) return true;
                if (k < s.size() && !any && s[k] == '/') break;
            }
            return false;
        }
        if (si >= s.size() || p[pi] != s[si]) return false;
        ++pi;
        ++si;
    }
    return si == s.size();
}

}  // namespace

const char* FaultInjector::Name(Kind kind) {
    switch (kind) {
        case Kind::Status:
            return "status";
        case Kind::Delay:
            return "delay";
        case Kind::Drop:
            return "drop";
        case Kind::Malformed:
            return "malformed";
        case Kind::Close:
            return "close";
    }
    return "unknown";
}

// Compares against Name, so both directions share one spelling. A new Kind must also be added to
// this list, or its name will not be recognised.
std::optional<FaultInjector::Kind> FaultInjector::KindNamed(const std::string& name) {
    for (Kind kind : {Kind::Status, Kind::Delay, Kind::Drop, Kind::Malformed, Kind::Close}) {
        if (name == Name(kind)) return kind;
    }
    return std::nullopt;
}

const char* FaultInjector::Name(Phase phase) {
    return phase == Phase::After ? "after" : "before";
}

std::optional<FaultInjector::Phase> FaultInjector::PhaseNamed(const std::string& name) {
    for (Phase phase : {Phase::Before, Phase::After}) {
        if (name == Name(phase)) return phase;
    }
    return std::nullopt;
}

bool FaultInjector::IsValidReason(const std::string& reason) {
    if (reason.empty() || reason.size() > 64) return false;
    for (char c : reason) {
        // Bytes above 0x7e are refused whether char is signed or not: as signed values they are
        // either 0x7f or negative, and negative ones fail the first test.
        if (c < 0x20 || c > 0x7e) return false;
    }
    return true;
}

bool FaultInjector::Matches(const std::string& pattern, const std::string& path) {
    return MatchFrom(pattern, 0, path, 0);
}

// Fills in defaults before storing: a count below 1 becomes 1, and status 0 becomes 200 for
// Malformed and 503 otherwise. Ids keep rising and are not reused after Clear.
int FaultInjector::Add(Rule rule) {
    std::lock_guard lock(mutex_);
    rule.id = nextId_++;
    if (rule.remaining < 1) rule.remaining = 1;
    if (rule.status == 0) rule.status = rule.kind == Kind::Malformed ? 200 : 503;
    rules_.push_back(rule);
    return rule.id;
}

std::vector<FaultInjector::Rule> FaultInjector::Rules() const {
    std::lock_guard lock(mutex_);
    return rules_;
}

void FaultInjector::Clear() {
    std::lock_guard lock(mutex_);
    rules_.clear();
}

std::optional<FaultInjector::Rule> FaultInjector::Take(const std::string& method, const std::string& path) {
    std::lock_guard lock(mutex_);
    for (auto it = rules_.begin(); it != rules_.end(); ++it) {
        if ((it->method.empty() || Text::EqualsIgnoreCase(it->method, method)) && Matches(it->route, path)) {
            // Copied before the count drops, because erase invalidates the iterator. Rules are
            // tried in the order they were added, so an earlier one must be used up before a later
            // one for the same route applies.
            Rule taken = *it;
            if (--it->remaining <= 0) rules_.erase(it);
            taken.remaining = 1;
            return taken;
        }
    }
    return std::nullopt;
}

bool FaultInjector::Wait(int milliseconds) {
    // The wait releases the mutex, so other requests can still take rules meanwhile. If shutdown_
    // is already set, it returns false at once.
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, std::chrono::milliseconds(milliseconds), [&] { return shutdown_; });
}

void FaultInjector::Shutdown() {
    {
        // Setting the flag under the mutex keeps a waiter from missing the wake-up between testing
        // the flag and going to sleep.
        std::lock_guard lock(mutex_);
        shutdown_ = true;
    }
    wake_.notify_all();
}

// The returned handler captures this, so the injector must outlive it.
httplib::Server::Handler FaultInjector::Wrap(httplib::Server::Handler inner, FailureWriter failure) {
    return [this, inner = std::move(inner), failure = std::move(failure)](const httplib::Request& req,
                                                                          httplib::Response& res) {
        std::optional<Rule> fault = Take(req.method, req.path);
        if (!fault) {
            inner(req, res);
            return;
        }
        // A closed connection follows a normal answer, so the work is always done.
        bool after = fault->phase == Phase::After || fault->kind == Kind::Close;
        if (after) inner(req, res);
        // A delay cut short by shutdown answers 503 and skips the fault itself. In the Before
        // phase the route's work is then not done; in the After phase it already has been.
        if (fault->delayMs > 0 && !Wait(fault->delayMs)) {
            res = httplib::Response();
            res.status = 503;
            return;
        }
        if (!fault->reason.empty()) ReplyControl::SetReason(fault->reason);
        switch (fault->kind) {
            case Kind::Delay:
                if (!after) inner(req, res);
                break;
            case Kind::Close:
                ReplyControl::CloseAfterReply();
                break;
            case Kind::Status:
                // Starting from a fresh Response removes whatever the handler wrote when it ran
                // first.
                res = httplib::Response();
                res.status = fault->status;
                if (fault->body.empty()) {
                    failure(res, fault->status);
                    // Set again so that the rule's status holds even if the failure writer chose
                    // another.
                    res.status = fault->status;
                } else {
                    res.set_content(fault->body, "application/json; charset=utf-8");
                }
                break;
            case Kind::Malformed:
                res = httplib::Response();
                res.status = fault->status;
                // The string and the object are left unclosed on purpose, so that parsing fails.
                res.set_content("{\"injected\": \"malformed", "application/json; charset=utf-8");
                break;
            case Kind::Drop:
                // Not one byte of the reply goes out; the connection closes.
                if (!after) res.status = 200;
                ReplyControl::Drop();
                break;
        }
    };
}

}  // namespace devservices

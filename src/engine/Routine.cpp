#include "engine/Routine.h"

#include <algorithm>
#include <vector>

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

namespace {

struct Entry {
    Routine::Handle handle;
    const Component* owner;
    std::uint64_t id;
    bool stopped = false;
    bool running = false;
};

struct State {
    std::vector<Entry> entries;
    std::uint64_t nextId = 0;
    bool needsCompaction = false;
};

State& S() {
    static State s;
    return s;
}

// While a routine resumes from a timed wait, its next timed wait counts from the deadline it
// woke for rather than from the frame's clock, so periodic routines keep their period exactly.
struct WokeFrom {
    RoutineWait::Kind kind;
    double until;
};
const WokeFrom* g_resumedFrom = nullptr;

double BaseTime(RoutineWait::Kind kind) {
    if (g_resumedFrom && g_resumedFrom->kind == kind) return g_resumedFrom->until;
    return kind == RoutineWait::Kind::Scaled ? Time::time() : Time::unscaledTime();
}

bool Ready(const RoutineWait& w) {
    switch (w.kind) {
        case RoutineWait::Kind::Ready:
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::Scaled:
            return Time::time() + 1e-9 >= w.until;
        case RoutineWait::Kind::Realtime:
            return Time::unscaledTime() + 1e-9 >= w.until;
        case RoutineWait::Kind::Until:
            return !w.predicate || w.predicate();
        case RoutineWait::Kind::Poll:
            return w.poll(w.object);
    }
    return true;
}

[[gnu::noinline, gnu::cold]] void ReportError(Routine::Handle h) {
    try {
        std::rethrow_exception(h.promise().error);
    } catch (const std::exception& ex) {
        Log::Error(std::string("A routine ended with an exception: ") + ex.what());
    } catch (...) {
        Log::Error("A routine ended with an unknown exception");
    }
}

// Resumes entry i; returns false when the routine has ended (and been destroyed).
inline bool ResumeAt(State& s, std::size_t i) {
    Routine::Handle h = s.entries[i].handle;
    s.entries[i].running = true;
    const WokeFrom woke{h.promise().wait.kind, h.promise().wait.until};
    g_resumedFrom = &woke;
    h.resume();
    g_resumedFrom = nullptr;
    // The vector may have grown while the routine ran.
    Entry& e = s.entries[i];
    e.running = false;
    if (h.promise().error) [[unlikely]] {
        ReportError(h);
        e.stopped = true;
    }
    if (h.done() || e.stopped) [[unlikely]] {
        h.destroy();
        e.handle = {};
        e.stopped = true;
        s.needsCompaction = true;
        return false;
    }
    return true;
}

void Compact() {
    auto& s = S();
    if (!s.needsCompaction) return;
    s.entries.erase(std::remove_if(s.entries.begin(), s.entries.end(),
                                   [](const Entry& e) { return !e.handle && e.stopped; }),
                    s.entries.end());
    s.needsCompaction = false;
}

void Kill(Entry& e) {
    if (e.stopped && !e.handle) return;
    e.stopped = true;
    S().needsCompaction = true;
    if (!e.running && e.handle) {
        e.handle.destroy();
        e.handle = {};
    }
    // A routine that stops itself is destroyed when it next suspends.
}

}  // namespace

Routine::Suspend Routine::promise_type::await_transform(NextFrame) {
    Clear();
    wait.kind = RoutineWait::Kind::NextFrame;
    return {};
}

Routine::Suspend Routine::promise_type::await_transform(WaitForSeconds w) {
    double base = BaseTime(RoutineWait::Kind::Scaled);
    Clear();
    wait.kind = RoutineWait::Kind::Scaled;
    wait.until = base + static_cast<double>(w.seconds);
    return {};
}

Routine::Suspend Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    double base = BaseTime(RoutineWait::Kind::Realtime);
    Clear();
    wait.kind = RoutineWait::Kind::Realtime;
    wait.until = base + static_cast<double>(w.seconds);
    return {};
}

Routine::Suspend Routine::promise_type::await_transform(WaitUntil w) {
    wait.kind = RoutineWait::Kind::Until;
    wait.predicate = std::move(w.predicate);
    return {};
}

bool RoutineHandle::IsDone() const {
    if (id_ == 0) return true;
    for (const auto& e : S().entries)
        if (e.id == id_) return !e.handle || e.stopped;
    return true;
}

RoutineHandle Scheduler::Start(Component* owner, Routine routine) {
    auto h = routine.Release();
    if (!h) return {};
    auto& s = S();
    std::uint64_t id = ++s.nextId;
    s.entries.push_back(Entry{h, owner, id});
    ResumeAt(s, s.entries.size() - 1);
    return RoutineHandle(id);
}

void Scheduler::Stop(RoutineHandle handle) {
    for (auto& e : S().entries)
        if (e.id == handle.id()) Kill(e);
}

void Scheduler::StopAll(const Component* owner) {
    for (auto& e : S().entries)
        if (e.owner == owner) Kill(e);
}

void Scheduler::Step() {
    auto& s = S();
    // Routines started during this step have already run to their first wait.
    const std::size_t n = s.entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        Entry& e = s.entries[i];
        if (e.stopped || !e.handle) continue;
        const RoutineWait& w = e.handle.promise().wait;
        if (w.kind != RoutineWait::Kind::NextFrame && !Ready(w)) continue;
        ResumeAt(s, i);
    }
    Compact();
}

std::size_t Scheduler::Count() {
    std::size_t n = 0;
    for (const auto& e : S().entries)
        if (e.handle && !e.stopped) ++n;
    return n;
}

void Scheduler::Clear() {
    auto& s = S();
    for (auto& e : s.entries)
        if (e.handle && !e.running) e.handle.destroy();
    s.entries.clear();
    s.needsCompaction = false;
}

}  // namespace engine

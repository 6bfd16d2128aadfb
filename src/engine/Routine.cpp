#include "engine/Routine.h"

#include <algorithm>
#include <vector>

#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

namespace {

using Kind = RoutineWait::Kind;

// Besides the waits, an entry's state says whether the routine is inside its resume right now
// (it must not be destroyed under itself), was stopped while inside it, or is stopped for good.
constexpr Kind kRunning = static_cast<Kind>(0xfd);
constexpr Kind kStoppedRunning = static_cast<Kind>(0xfe);
constexpr Kind kStopped = static_cast<Kind>(0xff);

bool IsStopped(Kind state) {
    return state == kStopped || state == kStoppedRunning;
}

// One started routine. What it waits for is copied here from its promise after every resume,
// so that a frame's scan reads one contiguous array and touches a routine's own memory only
// to resume it (or to ask a WaitUntil or an awaited object).
struct Entry {
    Routine::Handle handle;  // null once destroyed
    const Component* owner;
    double until;  // deadline of a Scaled or Realtime wait
    std::uint64_t id;
    Kind state;
};

// Entries stay in start order, so ids ascend and a handle is found by bisection.
struct State {
    std::vector<Entry> entries;
    std::uint64_t nextId = 0;
    bool needsCompaction = false;
};
State g_state;

// While a routine resumes from a timed wait, its next timed wait counts from the deadline it
// woke for rather than from the frame's clock, so periodic routines keep their period exactly.
// The deadline is read only when the kind matches.
struct WokeFrom {
    Kind kind = Kind::Ready;
    double until = 0;
};
WokeFrom g_wokeFrom;

double BaseTime(Kind kind) {
    if (g_wokeFrom.kind == kind) return g_wokeFrom.until;
    return kind == Kind::Scaled ? Time::time() : Time::unscaledTime();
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

void Destroy(Entry& e) {
    // Taken out first: the frame's destructors may start or stop routines.
    Routine::Handle h = std::exchange(e.handle, {});
    if (h) h.destroy();
}

// Whether e is still an entry: a routine may have cleared them all meanwhile. Pointers, not
// size(): an entry is 40 bytes, and counting them takes a division.
bool Within(const State& s, const Entry* e) {
    return e < std::to_address(s.entries.end());
}

// The slow end of a resume: the routine ended, failed, was stopped while it ran, or every
// routine was cleared meanwhile.
[[gnu::noinline]] void AfterResume(State& s, std::size_t i, Routine::Handle h) {
    Entry* e = s.entries.data() + i;
    if (!Within(s, e) || e->handle != h) {
        h.destroy();  // cleared while it ran; it goes too, now that it has suspended
        return;
    }
    const bool ended = h.done() || h.promise().error;
    if (!ended && e->state == kRunning) {  // a live routine after all
        e->state = h.promise().wait.kind == Kind::Ready ? Kind::NextFrame : h.promise().wait.kind;
        e->until = h.promise().wait.until;
        return;
    }
    if (h.promise().error) ReportError(h);
    e->state = kStopped;
    Destroy(*e);
    s.needsCompaction = true;
}

// Resumes the routine at i; the vector may grow while it runs.
inline void ResumeAt(State& s, std::size_t i) {
    Entry* e = s.entries.data() + i;
    const Routine::Handle h = e->handle;
    e->state = kRunning;
    h.resume();
    e = s.entries.data() + i;
    const RoutineWait& w = h.promise().wait;
    if (Within(s, e) && e->handle == h && e->state == kRunning && w.kind != Kind::Ready) [[likely]] {
        e->state = w.kind;
        e->until = w.until;
        return;
    }
    AfterResume(s, i, h);
}

void Compact(State& s) {
    if (!s.needsCompaction) return;
    std::erase_if(s.entries, [](const Entry& e) { return !e.handle && e.state == kStopped; });
    s.needsCompaction = false;
}

Entry* Find(std::uint64_t id) {
    auto& v = g_state.entries;
    auto it =
        std::lower_bound(v.begin(), v.end(), id, [](const Entry& e, std::uint64_t x) { return e.id < x; });
    return it != v.end() && it->id == id ? &*it : nullptr;
}

void Kill(Entry& e) {
    if (IsStopped(e.state)) return;
    g_state.needsCompaction = true;
    if (e.state == kRunning) {
        e.state = kStoppedRunning;  // a routine that stops itself is destroyed when it next suspends
        return;
    }
    e.state = kStopped;
    Destroy(e);
}

// Asks a WaitUntil or an awaited object whether the routine at i may go on. The check may
// start or stop routines, this one too.
[[gnu::noinline]] bool CheckReady(State& s, std::size_t i) {
    Entry& e = s.entries[i];
    const Routine::Handle h = e.handle;
    const Kind kind = e.state;
    const RoutineWait& w = h.promise().wait;
    e.state = kRunning;
    const bool ready = kind == Kind::Until ? !w.predicate || w.predicate() : w.poll(w.object);
    Entry* back = s.entries.data() + i;
    if (!Within(s, back) || back->handle != h) {
        h.destroy();  // cleared while it was asked
        return false;
    }
    if (back->state == kStoppedRunning) {
        back->state = kStopped;
        Destroy(*back);
        return false;
    }
    back->state = kind;
    return ready;
}

}  // namespace

Routine::Suspend Routine::promise_type::await_transform(WaitSeconds w) {
    double base = BaseTime(Kind::Scaled);
    Clear();
    wait.kind = Kind::Scaled;
    wait.until = base + static_cast<double>(w.seconds);
    return {};
}

Routine::Suspend Routine::promise_type::await_transform(WaitRealSeconds w) {
    double base = BaseTime(Kind::Realtime);
    Clear();
    wait.kind = Kind::Realtime;
    wait.until = base + static_cast<double>(w.seconds);
    return {};
}

Routine::Suspend Routine::promise_type::await_transform(WaitUntil w) {
    wait.kind = Kind::Until;
    wait.predicate = std::move(w.predicate);
    return {};
}

bool RoutineHandle::IsDone() const {
    if (id_ == 0) return true;
    const Entry* e = Find(id_);
    return !e || !e->handle || IsStopped(e->state);
}

RoutineHandle Scheduler::Start(Component* owner, Routine routine) {
    auto h = routine.Release();
    if (!h) return {};
    auto& s = g_state;
    std::uint64_t id = ++s.nextId;
    s.entries.push_back(Entry{h, owner, 0, id, Kind::Ready});
    // It runs to its first wait now, possibly from inside another routine: that one's
    // wake-up is put back afterwards.
    const WokeFrom outer = std::exchange(g_wokeFrom, WokeFrom{});
    ResumeAt(s, s.entries.size() - 1);
    g_wokeFrom = outer;
    return RoutineHandle(id);
}

void Scheduler::Stop(RoutineHandle handle) {
    if (Entry* e = Find(handle.id())) Kill(*e);
}

void Scheduler::StopAll(const Component* owner) {
    auto& v = g_state.entries;
    for (std::size_t i = 0; i < v.size(); ++i)
        if (v[i].owner == owner) Kill(v[i]);
}

void Scheduler::Step() {
    auto& s = g_state;
    // The clocks stand still during the step; the comparisons are those of each wait's own.
    const double scaledNow = Time::time() + 1e-9;
    const double unscaledNow = Time::unscaledTime() + 1e-9;
    // Routines started during this step have already run to their first wait.
    const std::size_t n = s.entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Entry* e = s.entries.data() + i;
        if (!Within(s, e)) break;  // a routine cleared them all
        if (const Kind state = e->state; state != Kind::NextFrame) [[unlikely]] {
            if (state == Kind::Scaled) {
                if (!(scaledNow >= e->until)) continue;
                g_wokeFrom = {state, e->until};
            } else if (state == Kind::Realtime) {
                if (!(unscaledNow >= e->until)) continue;
                g_wokeFrom = {state, e->until};
            } else if (state == Kind::Until || state == Kind::Poll) {
                if (!CheckReady(s, i)) continue;
            } else if (state != Kind::Ready) {
                continue;  // stopped (or, were Step ever called from a routine, running)
            }
        }
        ResumeAt(s, i);
        g_wokeFrom.kind = Kind::Ready;
    }
    g_wokeFrom = {};
    Compact(s);
}

std::size_t Scheduler::Count() {
    std::size_t n = 0;
    for (const auto& e : g_state.entries)
        if (e.handle && !IsStopped(e.state)) ++n;
    return n;
}

void Scheduler::Clear() {
    auto& s = g_state;
    std::vector<Entry> entries;
    entries.swap(s.entries);
    s.needsCompaction = false;
    for (auto& e : entries)
        if (e.state != kRunning && e.state != kStoppedRunning) Destroy(e);
}

}  // namespace engine

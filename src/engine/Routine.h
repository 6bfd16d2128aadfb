#pragma once
// Routines are C++20 coroutines owned by a component and resumed by the frame loop.
//   engine::Routine Fade() { co_await engine::WaitSeconds{1}; ... }
//   StartRoutine(Fade());
// Anything with a const IsDone() can be awaited; it is checked once per frame.
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Component;

struct NextFrame {};
struct WaitSeconds {
    float seconds = 0;  // scaled time: stands still while the time scale is 0
};
struct WaitRealSeconds {
    float seconds = 0;
};
// GCC 12 destroys an aggregate temporary in a co_await operand twice, so a predicate that owns
// captures (a shared_ptr) must be named first: `engine::WaitUntil w{...}; co_await w;`.
struct WaitUntil {
    std::function<bool()> predicate;
};

template <class T>
concept Pollable = requires(const T& t) {
    { t.IsDone() } -> std::convertible_to<bool>;
};

struct RoutineWait {
    enum class Kind : std::uint8_t { Ready, NextFrame, Scaled, Realtime, Until, Poll };
    Kind kind = Kind::Ready;
    double until = 0;
    std::function<bool()> predicate;
    const void* object = nullptr;
    bool (*poll)(const void*) = nullptr;
};

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct Suspend {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        // An ended routine's wait reads Ready: every suspension sets one of the others, so the
        // scheduler learns of the end from the wait it reads anyway.
        void return_void() noexcept { wait.kind = RoutineWait::Kind::Ready; }
        void unhandled_exception() noexcept {
            error = std::current_exception();
            wait.kind = RoutineWait::Kind::Ready;
        }

        // Inline: waiting a frame is what most routines do, and the scheduler reads the wait
        // back straight after the resume that set it.
        Suspend await_transform(NextFrame) {
            Clear();
            wait.kind = RoutineWait::Kind::NextFrame;
            return {};
        }
        Suspend await_transform(WaitSeconds w);
        Suspend await_transform(WaitRealSeconds w);
        Suspend await_transform(WaitUntil w);
        // Resets the wait. Only a WaitUntil sets a predicate, and every other wait replaces
        // that kind, so the kind says whether there is one to drop without reading it.
        void Clear() {
            if (wait.kind == RoutineWait::Kind::Until) wait.predicate = nullptr;
        }
        template <Pollable T>
        Suspend await_transform(const T& object) {
            Clear();
            wait.kind = RoutineWait::Kind::Poll;
            wait.object = &object;
            wait.poll = [](const void* o) { return static_cast<bool>(static_cast<const T*>(o)->IsDone()); };
            return {};
        }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle Release() { return std::exchange(handle_, {}); }
    explicit operator bool() const { return static_cast<bool>(handle_); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_{};
};

// Names a started routine; awaitable from another routine (resumes once it has finished).
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::uint64_t id) : id_(id) {}
    bool IsDone() const;
    bool IsRunning() const { return !IsDone(); }
    std::uint64_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }

private:
    std::uint64_t id_ = 0;
};

class Scheduler {
public:
    // Runs the routine up to its first wait, then keeps it until it ends or its owner stops it.
    static RoutineHandle Start(Component* owner, Routine routine);
    static void Stop(RoutineHandle handle);
    static void StopAll(const Component* owner);
    // Resumes every routine whose wait is over. Once per frame, after Update; not from a routine.
    static void Step();
    static std::size_t Count();
    static void Clear();
};

}  // namespace engine

/*
 * Drives the game frame by frame and keeps the process-wide state around it, from hooks and the
 * quit flag to the functions a platform layer plugs in. Run, RunHeadless and RunUntil differ in
 * pacing and in when they end, but each passes its frame time to Frame, which does the work. The
 * state sits in one object behind S() without a lock, so the calls belong on one thread. Quit only
 * sets a flag that the loops read between frames: the current frame finishes, and ResetQuit must
 * come before another loop can run.
 */
#include "engine/Application.h"

#include <signal.h>
#include <sodium.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/World.h"

extern char** environ;

namespace engine {

namespace {

struct HookEntry {
    std::uint64_t id;
    FrameStage stage;
    // Shared, so that a running hook stays alive when it removes itself or another hook
    // removes it, without copying the function (and whatever it captured) every frame.
    std::shared_ptr<const Application::Hook> hook;
};

struct State {
    std::vector<HookEntry> hooks;
    // The last id given out. The first is 1, and ClearHooks leaves the count alone, so an old id
    // never matches a later hook.
    std::uint64_t nextId = 0;
    bool quitting = false;
    bool focused = true;
    double fixedAccumulator = 0;
    std::string identifier = "com.velloran.bastrow";
    std::function<void(const std::string&)> opener;
    std::function<void()> raiser;
};

// Built on first use, so code that runs during static initialization can already register hooks.
State& S() {
    static State s;
    return s;
}

// Hooks of a stage run in the order they were added. The loop uses an index and asks for the size
// each time because a hook may add another: that can move the vector's storage, which would break
// an iterator, and the new hook still runs in this pass if its stage matches.
void RunStage(FrameStage stage) {
    auto& hooks = S().hooks;
    for (std::size_t i = 0; i < hooks.size(); ++i)
        if (hooks[i].stage == stage) {
            // A hook may add or remove hooks, itself too.
            const std::shared_ptr<const Application::Hook> h = hooks[i].hook;
            (*h)();
        }
}

// True means that the opener process was started, not that it managed to open the link.
bool DefaultOpener(const std::string& url) {
    // No shell: the URL is one argument to the desktop's opener.
    pid_t pid;
    std::string prog = "xdg-open";
    char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
    // The game ignores SIGPIPE; the opener and what it starts get the usual default back.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &pipe);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
    const int spawned = posix_spawnp(&pid, "xdg-open", nullptr, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    if (spawned != 0) {
        Log::Warning("Could not start xdg-open to open a link");
        return false;
    }
    // The child's exit status must be collected or it stays a zombie; a detached thread does so
    // without holding up the frame.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

}  // namespace

std::uint64_t Application::AddHook(FrameStage stage, Hook hook) {
    auto id = ++S().nextId;
    S().hooks.push_back({id, stage, std::make_shared<const Hook>(std::move(hook))});
    return id;
}

void Application::RemoveHook(std::uint64_t id) {
    auto& h = S().hooks;
    for (auto it = h.begin(); it != h.end(); ++it)
        if (it->id == id) {
            h.erase(it);
            return;
        }
}

bool Application::HasHook(std::uint64_t id) {
    for (const auto& h : S().hooks)
        if (h.id == id) return true;
    return false;
}

void Application::ClearHooks() {
    S().hooks.clear();
}

void Application::Frame(double unscaledSeconds) {
    World& w = World::Get();
    Time::BeginFrame(unscaledSeconds);
    RunStage(FrameStage::Input);
    RunStage(FrameStage::Network);
    // Fixed steps of scaled time: none while paused.
    auto& acc = S().fixedAccumulator;
    acc += static_cast<double>(Time::frameTime());
    constexpr double step = Time::physicsStepTime();
    // With a step of 0.02, a frame of 0.05 s gives two steps and leaves 0.01 for the next. The
    // small tolerance lets a sum that rounding left just under a full step still count.
    while (acc >= step - 1e-9) {
        acc -= step;
        w.PhysicsStepAll();
        RunStage(FrameStage::Physics);
    }
    w.StartPending();
    w.UpdateAll();
    Scheduler::Step();
    w.AfterUpdateAll();
    RunStage(FrameStage::Render);
    w.EndOfFrame();
    SceneManager::ProcessPendingLoad();
    RunStage(FrameStage::EndOfFrame);
}

void Application::Run() {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    auto deadline = last;
    int fps = 0;
    while (!S().quitting) {
        auto now = clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        Frame(dt);
        // A changed rate starts a new schedule from now, since the old deadline was spaced for
        // another period. At zero or below the loop does not wait at all.
        if (Time::targetFrameRate() != fps) {
            fps = Time::targetFrameRate();
            deadline = clock::now();
        }
        if (fps > 0) {
            // Absolute deadlines: each frame's slot follows the previous one, so rounding never drifts.
            auto period =
                std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
            deadline += period;
            auto after = clock::now();
            if (deadline < after - period) deadline = after;  // fell far behind: don't rush to catch up
            std::this_thread::sleep_until(deadline);
        }
    }
    // RunHeadless and RunUntil end without raising this.
    quitting.Raise();
}

void Application::RunHeadless(long frames, double frameSeconds) {
    for (long i = 0; i < frames && !S().quitting; ++i) Frame(frameSeconds);
}

bool Application::RunUntil(const std::function<bool()>& done, long maxFrames, double frameSeconds) {
    for (long i = 0; i < maxFrames && !S().quitting; ++i) {
        if (done()) return true;
        Frame(frameSeconds);
    }
    // Asked once more after the last frame or a quit, so a condition met by that frame counts;
    // with maxFrames 0 this is the only check.
    return done();
}

void Application::Quit() {
    S().quitting = true;
}
bool Application::isQuitting() {
    return S().quitting;
}
void Application::ResetQuit() {
    S().quitting = false;
    // Time left over from the previous run would otherwise count towards the first physics step of
    // the next.
    S().fixedAccumulator = 0;
}

const std::string& Application::identifier() {
    return S().identifier;
}
void Application::SetIdentifier(std::string id) {
    S().identifier = std::move(id);
}

bool Application::OpenURL(const std::string& url) {
    if (!S().opener) return DefaultOpener(url);
    S().opener(url);
    return true;
}

void Application::RaiseWindow() {
    if (S().raiser) S().raiser();
}

void Application::SetWindowRaiser(std::function<void()> raiser) {
    S().raiser = std::move(raiser);
}

// An empty function brings back the xdg-open default.
void Application::SetUrlOpener(std::function<void(const std::string&)> opener) {
    S().opener = std::move(opener);
}

// The hash is computed once and kept, so SetIdentifier must come before the first call to have an
// effect on it.
std::string Application::deviceUniqueIdentifier() {
    static std::string cached;
    if (!cached.empty()) return cached;
    std::string machine;
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(path);
        if (in && std::getline(in, machine) && !machine.empty()) break;
    }
    if (machine.empty()) {
        Log::Warning("No machine id found; the device id falls back to the host name");
        char host[256] = {};
        // The buffer starts as zeros and its last byte is not offered, so the name is terminated
        // even when cut short.
        gethostname(host, sizeof host - 1);
        machine = host;
    }
    if (sodium_init() < 0) return machine;
    // Keyed by the application id so that the raw machine id never leaves the machine.
    unsigned char out[16];
    const std::string& key = S().identifier;
    unsigned char k[crypto_generichash_KEYBYTES];
    // Hashing the identifier first gives a key of the fixed size, whatever the identifier's
    // length.
    crypto_generichash(k, sizeof k, reinterpret_cast<const unsigned char*>(key.data()), key.size(), nullptr,
                       0);
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(machine.data()),
                       machine.size(), k, sizeof k);
    char hex[sizeof out * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, out, sizeof out);
    cached = hex;
    return cached;
}

bool Application::isFocused() {
    return S().focused;
}

void Application::SetFocused(bool focused) {
    if (S().focused == focused) return;
    // Stored before the event, so handlers that ask isFocused see the new value.
    S().focused = focused;
    focusChanged.Raise(focused);
}

}  // namespace engine

#pragma once
// The frame loop and the application's identity.
// Each frame: Input hooks; Network hooks; fixed steps of 0.02 s scaled time (components'
// PhysicsStep, then Physics hooks); Start of new components; Update; routines; AfterUpdate;
// Render hooks; end of frame: pending destroys, then a pending scene load.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Event.h"

namespace engine {

enum class FrameStage { Input, Network, Physics, Render, EndOfFrame };

class Application {
public:
    using Hook = std::function<void()>;
    static std::uint64_t AddHook(FrameStage stage, Hook hook);
    static void RemoveHook(std::uint64_t id);
    static bool HasHook(std::uint64_t id);
    static void ClearHooks();

    // One whole frame after unscaledSeconds of real time.
    static void Frame(double unscaledSeconds);
    // Runs frames paced to Time::targetFrameRate on absolute deadlines until Quit().
    static void Run();
    // Runs frames with a fixed frame time and no pacing (tests, simulation, headless runs).
    static void RunHeadless(long frames, double frameSeconds = 1.0 / 60.0);
    // Runs fixed-time frames until the predicate holds or maxFrames pass; true when it held.
    static bool RunUntil(const std::function<bool()>& done, long maxFrames, double frameSeconds = 1.0 / 60.0);
    static void Quit();
    static bool isQuitting();
    static void ResetQuit();

    // The application identifier, used as the URL scheme (letter case kept).
    static const std::string& identifier();
    static void SetIdentifier(std::string id);

    // Opens a URL in the desktop's browser; a platform layer may replace the opener. False
    // when there is no opener to start.
    static bool OpenURL(const std::string& url);
    static void SetUrlOpener(std::function<void(const std::string&)> opener);

    // Stable per machine and per application: a keyed hash of the machine id.
    static std::string deviceUniqueIdentifier();

    // Brings the game's window to the front (a link handed to the game while it is behind
    // other windows); the window backend sets how.
    static void RaiseWindow();
    static void SetWindowRaiser(std::function<void()> raiser);

    static bool isFocused();
    static void SetFocused(bool focused);  // raises focusChanged on change
    static inline Event<bool> focusChanged;
    static inline Event<> quitting;
};

}  // namespace engine

/*
 * Starts and stops SDL by counting users, and answers what kind of display and drawing the machine
 * offers. The first Init sets the environment before SDL reads it; the Shutdown that brings the
 * count to zero stops SDL and forgets the haptics and joystick results, so a later Init begins
 * afresh.
 */
#include "engine/sdl/SdlPlatform.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>

#include "engine/Configuration.h"
#include "engine/Log.h"

namespace engine::sdl {

namespace {
int initCount = 0;
bool hapticsTried = false, hapticsOk = false;
bool joysticksTried = false, joysticksOk = false;

bool HasEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// Looks for a render node such as renderD128; an entry like card0 does not count. With the error
// code, a missing directory gives an empty loop instead of an exception.
bool HasGpuDevice() {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec))
        if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
    return false;
}
}  // namespace

void SdlPlatform::ConfigureEnvironment() {
    if (!HasEnv("DISPLAY") && !HasEnv("WAYLAND_DISPLAY")) {
        // Without these SDL fails to start (video) or complains on every run (audio).
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    // Touches are handled as touches; SDL would otherwise also report them as mouse clicks.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
}

bool SdlPlatform::Init() {
    if (initCount > 0) {
        ++initCount;
        return true;
    }
    // A failed start leaves the count at 0, so Init may be tried again.
    ConfigureEnvironment();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        Log::Error(std::string("SDL could not start: ") + SDL_GetError());
        return false;
    }
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0)
        Log::Warning(std::string("SDL_image has no PNG support: ") + IMG_GetError());
    initCount = 1;
    return true;
}

void SdlPlatform::Shutdown() {
    // A call without a matching Init is ignored rather than taking the count below zero.
    if (initCount == 0 || --initCount > 0) return;
    IMG_Quit();
    SDL_Quit();
    hapticsTried = joysticksTried = false;
    hapticsOk = joysticksOk = false;
}

bool SdlPlatform::initialized() {
    return initCount > 0;
}

bool SdlPlatform::headless() {
    const char* driver = SDL_GetCurrentVideoDriver();
    // Once video runs, the driver in use decides; before that, only the display variables can
    // tell.
    if (driver) return std::string(driver) == "dummy" || std::string(driver) == "offscreen";
    return !HasEnv("DISPLAY") && !HasEnv("WAYLAND_DISPLAY");
}

bool SdlPlatform::softwareRendering() {
    std::string mode = Configuration::Get("renderer", "auto");
    if (mode == "software") return true;
    if (mode == "accelerated") return false;
    // A window without a GPU goes through OpenGL on llvmpipe: slower and far larger than SDL's
    // own software renderer.
    return headless() || HasEnv("LIBGL_ALWAYS_SOFTWARE") || !HasGpuDevice();
}

bool SdlPlatform::InitHaptics() {
    // Tried once per SDL run, and a failure is remembered. A call before Init returns false
    // without using up the try.
    if (!hapticsTried && initialized()) {
        hapticsTried = true;
        hapticsOk = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
        if (!hapticsOk) Log::Info(std::string("No haptics: ") + SDL_GetError());
    }
    return hapticsOk;
}

bool SdlPlatform::InitJoysticks() {
    if (!joysticksTried && initialized()) {
        joysticksTried = true;
        joysticksOk = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
        if (!joysticksOk) Log::Info(std::string("No joysticks: ") + SDL_GetError());
    }
    return joysticksOk;
}

}  // namespace engine::sdl

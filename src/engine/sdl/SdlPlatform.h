#pragma once
// SDL start-up and shut-down for the desktop build. Without a display it selects SDL's dummy
// video and audio drivers itself, so headless runs and tests need no setup.
#include <string>

namespace engine::sdl {

class SdlPlatform {
public:
    // Starts SDL video and events, SDL_image and SDL_ttf once; later calls only count.
    // False (with the reason in the log) when SDL cannot start.
    static bool Init();
    static void Shutdown();  // balances Init; the last call stops SDL
    static bool initialized();

    // True when there is no display to open a window on (the dummy driver is in use).
    static bool headless();
    // Whether windows should draw in software: BASTROW_RENDERER (or "renderer" in the
    // configuration) = software | accelerated | auto; auto picks software without a GPU device.
    static bool softwareRendering();

    // Joysticks and haptics take up to a second to start, so they start on first use.
    static bool InitHaptics();
    static bool InitJoysticks();

    // The environment SDL is started with (done by Init; exposed for tests).
    static void ConfigureEnvironment();
};

}  // namespace engine::sdl

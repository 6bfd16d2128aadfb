#pragma once
// SDL events into the engine: keys, mouse, touches and text into Input's queue (Android back
// arrives as Escape); window focus to Application::SetFocused; resizes to Screen; quit to
// Application::Quit.
union SDL_Event;

namespace engine {
enum class KeyCode;
}

namespace engine::sdl {

class SdlInput {
public:
    // Reads every pending SDL event.
    static void Pump();
    // One event (exposed for tests, which push synthetic events).
    static void Handle(const SDL_Event& e);
    static KeyCode MapKey(int sdlKeycode);
};

}  // namespace engine::sdl

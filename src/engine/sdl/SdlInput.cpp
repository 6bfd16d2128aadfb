/*
 * Drains SDL's event queue and turns each event into a call on Input, Application or Screen. Pump
 * takes the events in order and hands them to Handle, which switches on the type and uses the
 * helpers above it to translate key codes, button numbers and finger positions. The one piece of
 * state kept here is the table of fingers now down, which lasts from one Pump to the next, so a
 * touch keeps its number from press to lift.
 */
#include "engine/sdl/SdlInput.h"

#include <SDL.h>

#include <vector>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/render/Screen.h"

namespace engine::sdl {

namespace {
// SDL hands over ownership of the clipboard text, so it is released with SDL_free, the partner of
// SDL's own allocator.
void PasteClipboard() {
    if (!SDL_HasClipboardText()) return;
    char* text = SDL_GetClipboardText();
    if (!text) return;
    Input::QueueText(text);
    SDL_free(text);
}

// SDL finger ids are 64-bit and arbitrary; Input wants small numbers.
std::vector<SDL_FingerID>& Fingers() {
    // A finger's position in this list is the number Input sees, and -1 marks a free slot. Slots
    // are freed in place rather than erased, since erasing would renumber the fingers still down.
    static std::vector<SDL_FingerID> f;
    return f;
}

// Finds the finger's slot, or with add gives it the first free one, growing the list only when
// none is free. With ids 70 and 71 down they are 0 and 1; when 70 lifts, 71 stays 1 and the next
// new finger becomes 0.
int FingerIndex(SDL_FingerID id, bool add) {
    auto& f = Fingers();
    for (std::size_t i = 0; i < f.size(); ++i)
        if (f[i] == id) return static_cast<int>(i);
    // A move or lift without a recorded press gets -1, and Handle then drops it.
    if (!add) return -1;
    for (std::size_t i = 0; i < f.size(); ++i)
        if (f[i] == -1) {
            f[i] = id;
            return static_cast<int>(i);
        }
    f.push_back(id);
    return static_cast<int>(f.size() - 1);
}

// SDL counts left, middle, right as 1, 2, 3, while 0, 1, 2 here mean left, right, middle, so
// subtracting one would swap the last two. Other buttons give -1 and are not queued.
int MouseButton(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

// SDL gives touch positions as fractions of the window, so x = 0.5 on a screen 800 wide becomes
// 400. The size is the one Screen holds when the event is handled.
Vector2 FingerPosition(const SDL_TouchFingerEvent& t) {
    return {t.x * static_cast<float>(Screen::width()), t.y * static_cast<float>(Screen::height())};
}
}  // namespace

KeyCode SdlInput::MapKey(int k) {
    // The three ranges are mapped by offset, so KeyCode must keep its letters, digits and F1 to
    // F12 consecutive and in SDL's order: SDLK_c is SDLK_a + 2 and becomes KeyCode::A + 2.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;  // the Android back key, as Escape
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            return KeyCode::None;
    }
}

void SdlInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            Application::Quit();
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            Application::SetFocused(false);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            Application::SetFocused(true);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    Application::SetFocused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    Application::SetFocused(false);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    Screen::SetSize(e.window.data1, e.window.data2);
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // SDL repeats KEYDOWN while a key is held; only the first is queued, so one press
            // gives one down and one up. The paste test below stands outside this condition, so
            // holding Ctrl+V pastes again at each repeat.
            if (e.key.repeat == 0) Input::QueueKey(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
            // Ctrl+V types the clipboard's text, as if it had been typed (into the focused field).
            if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_v && (e.key.keysym.mod & KMOD_CTRL))
                PasteClipboard();
            break;
        case SDL_TEXTINPUT:
            Input::QueueText(e.text.text);
            break;
        case SDL_MOUSEMOTION:
            // Mouse events that SDL makes up from touches carry this id; they are skipped here and
            // for buttons, since the finger events already report the same touch.
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                Input::QueueMouseMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID) {
                int b = MouseButton(e.button.button);
                if (b >= 0)
                    Input::QueueMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN,
                                            {static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
            }
            break;
        case SDL_FINGERDOWN:
            Input::QueueTouch(FingerIndex(e.tfinger.fingerId, true), TouchPhase::Began,
                              FingerPosition(e.tfinger));
            break;
        case SDL_FINGERMOTION: {
            int i = FingerIndex(e.tfinger.fingerId, false);
            if (i >= 0) Input::QueueTouch(i, TouchPhase::Moved, FingerPosition(e.tfinger));
            break;
        }
        // The number is looked up and Ended queued before the slot is freed, so that the next
        // finger down can take it.
        case SDL_FINGERUP: {
            int i = FingerIndex(e.tfinger.fingerId, false);
            if (i >= 0) {
                Input::QueueTouch(i, TouchPhase::Ended, FingerPosition(e.tfinger));
                Fingers()[static_cast<std::size_t>(i)] = -1;
            }
            break;
        }
        default:
            break;
    }
}

void SdlInput::Pump() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e);
}

}  // namespace engine::sdl

/*
 * Feeds hand-made SDL events through SDL's own queue and checks what the engine makes of them. A
 * test pushes events, the pump translates them into Input, Application and Screen, and
 * Input::BeginFrame then starts the frame whose state the test reads. That engine state is static
 * and outlives a test, so the fixture puts it back around each one. The last test does without the
 * fixture, because it has to change the environment before the platform starts.
 */
#include <SDL.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/render/Screen.h"
#include "engine/sdl/SdlInput.h"
#include "engine/sdl/SdlPlatform.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class SdlInputTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(sdl::SdlPlatform::Init());
        sdl::SdlInput::Pump();  // drop whatever start-up queued
        Input::Reset();
        Application::SetFocused(true);
        // Finger positions are scaled by this size, and the resize test leaves another one behind.
        Screen::SetSize(1280, 720);
    }
    void TearDown() override {
        Input::Reset();
        // One test ends unfocused and quitting; without these resets the next would inherit that.
        Application::SetFocused(true);
        Application::ResetQuit();
        sdl::SdlPlatform::Shutdown();
        EngineFixture::TearDown();
    }
    // Takes the event by value, so a test can alter its own copy and push it again. SDL_PushEvent
    // returns 1 only when the event was queued; 0 means a filter dropped it.
    static void Push(SDL_Event e) {
        e.common.timestamp = SDL_GetTicks();
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static SDL_Event Key(Uint32 type, SDL_Keycode k) {
        // Zeroed, so repeat is 0 and the event counts as a first press with no modifiers.
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = k;
        return e;
    }
    static void Pump() {
        sdl::SdlInput::Pump();
        Input::BeginFrame();
    }
};

TEST_F(SdlInputTest, BackKeysAreEscape) {
    for (SDL_Keycode k : {SDLK_ESCAPE, SDLK_AC_BACK}) {
        Push(Key(SDL_KEYDOWN, k));
        Pump();
        EXPECT_TRUE(Input::backPressed()) << k;
        // Releasing the key lets the next one in the loop start from Escape being up.
        Push(Key(SDL_KEYUP, k));
        Pump();
        EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    }
}

TEST_F(SdlInputTest, KeyRepeatIsNotANewPress) {
    Push(Key(SDL_KEYDOWN, SDLK_a));
    Pump();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
    SDL_Event repeat = Key(SDL_KEYDOWN, SDLK_a);
    repeat.key.repeat = 1;
    Push(repeat);
    Pump();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
}

TEST_F(SdlInputTest, KeyMapping) {
    struct Case {
        SDL_Keycode sdl;
        KeyCode key;
    };
    // MapKey is asked directly, without the queue. Both Enter keys share one code, and a key with
    // no counterpart gives None.
    for (Case c : {Case{SDLK_RETURN, KeyCode::Return}, Case{SDLK_KP_ENTER, KeyCode::Return},
                   Case{SDLK_z, KeyCode::Z}, Case{SDLK_7, KeyCode::Alpha7}, Case{SDLK_F12, KeyCode::F12},
                   Case{SDLK_BACKSPACE, KeyCode::Backspace}, Case{SDLK_CAPSLOCK, KeyCode::None}})
        EXPECT_EQ(sdl::SdlInput::MapKey(c.sdl), c.key) << c.sdl;
}

TEST_F(SdlInputTest, MouseAndFingersBecomePointerEvents) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 50;
    Push(down);
    SDL_Event fromTouch = down;  // SDL's copy of a touch as a mouse press is ignored
    fromTouch.button.which = SDL_TOUCH_MOUSEID;
    Push(fromTouch);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 123456789;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    Push(finger);
    Pump();
    const auto& ev = Input::pointerEvents();
    // Three events went in, but the mouse press made from a touch adds none.
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].pointerId, -1);
    EXPECT_EQ(ev[0].position, Vector2(100, 50));
    EXPECT_EQ(ev[1].type, PointerEvent::Type::Down);
    // Finger coordinates are fractions of the screen: 0.5 * 1280 = 640 and 0.25 * 720 = 180, with
    // y counted from the top as for the mouse.
    EXPECT_EQ(ev[1].position, Vector2(640, 180));
    ASSERT_EQ(Input::touchCount(), 1);
    // Read while the finger is still down, to check that its release carries the same id.
    int id = Input::GetTouch(0).fingerId;
    finger.type = SDL_FINGERUP;
    Push(finger);
    Pump();
    ASSERT_EQ(Input::pointerEvents().size(), 1u);
    EXPECT_EQ(Input::pointerEvents()[0].type, PointerEvent::Type::Up);
    EXPECT_EQ(Input::pointerEvents()[0].pointerId, id);
}

TEST_F(SdlInputTest, TextFocusResizeAndQuit) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "hé", sizeof text.text.text);
    Push(text);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(focus);
    SDL_Event size{};
    size.type = SDL_WINDOWEVENT;
    size.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    size.window.data1 = 800;
    size.window.data2 = 600;
    Push(size);
    // One pump takes in all three events, of different kinds.
    Pump();
    EXPECT_EQ(Input::inputString(), "hé");
    EXPECT_FALSE(Application::isFocused());
    EXPECT_EQ(Screen::width(), 800);
    EXPECT_EQ(Screen::height(), 600);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    Pump();
    EXPECT_TRUE(Application::isQuitting());
}

// Unsets (or sets) environment variables for one test and puts them back after it.
class ScopedEnvironment {
public:
    ~ScopedEnvironment() {
        for (const auto& [name, value] : saved_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }
    void Unset(const char* name) {
        // Must come before unsetenv, or the old value would be lost.
        Save(name);
        unsetenv(name);
    }

private:
    void Save(const char* name) {
        const char* value = std::getenv(name);
        // Copies the text, since getenv's pointer may not survive a change to the environment. An
        // empty optional means the variable was not set, which differs from set but empty.
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(SdlPlatformTest, HeadlessRunsPickTheDummyDrivers) {
    // CI runs under a virtual display: take it away for this run only.
    ScopedEnvironment env;
    env.Unset("DISPLAY");
    env.Unset("WAYLAND_DISPLAY");
    env.Unset("SDL_VIDEODRIVER");
    env.Unset("SDL_AUDIODRIVER");
    // Comes before Init, because SDL reads the driver variables when its subsystems start.
    // Whatever this sets for the two drivers is undone by env at the end.
    sdl::SdlPlatform::ConfigureEnvironment();
    ASSERT_NE(std::getenv("SDL_VIDEODRIVER"), nullptr);
    ASSERT_TRUE(sdl::SdlPlatform::Init());
    EXPECT_TRUE(sdl::SdlPlatform::headless());
    EXPECT_TRUE(sdl::SdlPlatform::softwareRendering());
    // SDL_WasInit returns the asked-for subsystems that are running, so 0 means neither is.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_JOYSTICK | SDL_INIT_HAPTIC), 0u)
        << "joysticks and haptics start on first use";
    sdl::SdlPlatform::Shutdown();
}

}  // namespace

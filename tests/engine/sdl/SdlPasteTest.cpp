// Ctrl+V types the clipboard's text (the development panel's refresh token is pasted so).
#include <SDL.h>

#include "engine/Input.h"
#include "engine/sdl/SdlInput.h"
#include "engine/sdl/SdlPlatform.h"
#include "support/EngineFixture.h"

namespace {

class SdlPasteTest : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ASSERT_TRUE(engine::sdl::SdlPlatform::Init());
        engine::sdl::SdlInput::Pump();
        engine::Input::Reset();
    }
    void TearDown() override {
        engine::Input::Reset();
        engine::sdl::SdlPlatform::Shutdown();
        EngineFixture::TearDown();
    }
    // The text typed in a frame in which this key went down.
    static std::string TypedWith(SDL_Keycode key, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.keysym.mod = mod;
        engine::sdl::SdlInput::Handle(e);
        engine::Input::BeginFrame();
        return engine::Input::inputString();
    }
};

TEST_F(SdlPasteTest, CtrlVTypesTheClipboardAndNothingElseDoes) {
    ASSERT_EQ(SDL_SetClipboardText("pasted-token-1234"), 0) << SDL_GetError();
    EXPECT_EQ(TypedWith(SDLK_v, KMOD_LCTRL), "pasted-token-1234");
    EXPECT_EQ(TypedWith(SDLK_v, KMOD_RCTRL), "pasted-token-1234");
    EXPECT_EQ(TypedWith(SDLK_v, KMOD_NONE), "");
    EXPECT_EQ(TypedWith(SDLK_c, KMOD_LCTRL), "");
}

}  // namespace

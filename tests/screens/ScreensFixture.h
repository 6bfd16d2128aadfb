/*
 * Base fixture and object builders shared by the screen tests. SetUp starts the engine fixture,
 * opens the settings in a new folder and resets the global input, event and navigation state, so
 * that one test does not leak into the next. The builders create an object, add its components and
 * return the one the caller wires into the screen under test.
 */
#pragma once
// An empty world with stored settings in a fresh folder, a bridge that never starts its
// sign-in (so nothing leaves the machine), and helpers for small UI objects.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "bridge/VexaBridge.h"
#include "engine/Input.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPopup.h"
#include "support/EngineFixture.h"

namespace screenstest {

// The run's bridge, as a guest (nothing is posted to PlayFab), held before its start.
inline Velloran::VexaBridge* MakeBridge() {
    auto* go = engine::SceneObject::Create("VexaBridge");
    auto* b = go->AddComponent<Velloran::VexaBridge>();
    // No frame runs between adding the bridge and disabling it. A frame in between could reach its
    // start.
    b->SetEnabled(false);
    b->isGuest = true;
    return b;
}
inline engine::ui::Button* MakeButton(const std::string& name, engine::Transform* parent = nullptr) {
    auto* go = engine::SceneObject::Create(name, parent);
    go->AddComponent<engine::ui::Image>();
    return go->AddComponent<engine::ui::Button>();
}
inline engine::ui::Image* MakePanel(const std::string& name, bool active = true,
                                    engine::Transform* parent = nullptr) {
    auto* go = engine::SceneObject::Create(name, parent);
    auto* i = go->AddComponent<engine::ui::Image>();
    go->SetActive(active);
    return i;
}
inline engine::ui::Text* MakeText(const std::string& name, engine::Transform* parent = nullptr) {
    return engine::SceneObject::Create(name, parent)->AddComponent<engine::ui::Text>();
}
// A hidden popup with numbered labels, captioned buttons and images, instant to show and hide.
inline engine::ui::UIPopup* MakePopup(const std::string& name, int labels, int buttons, int images) {
    auto* root = engine::SceneObject::Create(name);
    auto* p = root->AddComponent<engine::ui::UIPopup>();
    p->popupName = name;
    // With zero durations a popup is shown or hidden within the call, so tests can check it
    // without running frames. A test that needs to watch the hiding sets its own duration.
    p->showAnimation.duration = 0;
    p->hideAnimation.duration = 0;
    for (int i = 0; i < labels; ++i)
        p->labels.push_back(MakeText("Label" + std::to_string(i), &root->transform()));
    for (int i = 0; i < buttons; ++i) {
        auto* b = MakeButton("Button" + std::to_string(i), &root->transform());
        // The caption is a child of the button, which is where the logout test looks for the
        // button's text.
        MakeText("Caption", &b->transform());
        p->buttons.push_back(b);
    }
    for (int i = 0; i < images; ++i)
        p->images.push_back(MakePanel("Image" + std::to_string(i), true, &root->transform()));
    root->SetActive(false);
    return p;
}
// Reads the object's own flag, and c must not be null. Tests that care about the parents as well
// ask IsActiveInScene.
inline bool Active(const engine::Component* c) {
    return c->sceneObject().IsActive();
}

class ScreensFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // mkdtemp writes the unique name over the six X characters in place, so it needs a
        // writable string and not the path itself.
        std::string pattern = (std::filesystem::temp_directory_path() / "bastrow-screens-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dataDir_ = pattern;
        ASSERT_TRUE(engine::Settings::Open(dataDir_));
        engine::Input::Reset();
        engine::ui::EventSystem::Reset();
        engine::ui::Navigation::Reset();
        // A scene with nothing in it gives tests somewhere to go when they leave another scene.
        engine::SceneManager::Register("Empty", [](engine::Scene&) {});
    }
    void TearDown() override {
        // The engine fixture is taken down first, while the settings are still open. The folder is
        // removed last, after Close.
        EngineFixture::TearDown();
        engine::ui::Navigation::gameEventSent.Clear();
        engine::ui::Navigation::Reset();
        engine::Input::Reset();
        engine::Settings::Close();
        // With an error code remove_all reports a failure without throwing, so a folder that
        // cannot be deleted does not fail the test.
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    std::filesystem::path dataDir_;
};

}  // namespace screenstest

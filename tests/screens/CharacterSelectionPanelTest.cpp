// The character selection panel over the match's players and countdown.
#include <gtest/gtest.h>

#include "engine/SceneObject.h"
#include "engine/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "match/GameManager.h"
#include "match/MatchFixture.h"
#include "screens/CharacterSelectionPanel.h"
#include "screens/RegisterScreenComponents.h"

namespace matchtest {
namespace {

class CharacterSelectionPanelTest : public MatchFixture {
protected:
    void SetUp() override {
        // This override replaces the base SetUp, so the match setup has to be called explicitly.
        MatchFixture::SetUp();
        vb::RegisterScreenComponents();
    }
};

TEST_F(CharacterSelectionPanelTest, ChoosingTheSecondBatsmanShowsHimStoresTheChoiceAndMovesOnToTheCountdown) {
    engine::SceneObject *p0 = nullptr, *p1 = nullptr, *countPanel = nullptr, *selection = nullptr;
    vb::CharacterSelectionPanel* panel = nullptr;
    Build([&] {
        p0 = engine::SceneObject::Create("P0");
        p1 = engine::SceneObject::Create("P1");
        AddGameManager({p0, p1}, {});
        countPanel = engine::SceneObject::Create("CountDownPanel");
        countPanel->AddComponent<engine::ui::RectTransform>();
        auto* countImage = countPanel->AddComponent<engine::ui::Image>();
        // Starts hidden, so finding it active at the end shows that the press opened it.
        countPanel->SetActive(false);
        selection = engine::SceneObject::Create("Selection");
        // Makes each button a child of the selection object, so hiding that object hides its
        // buttons as well.
        auto make = [&](const char* name) {
            engine::SceneObject* b = engine::SceneObject::Create(name, &selection->transform());
            b->AddComponent<engine::ui::RectTransform>();
            b->AddComponent<engine::ui::Image>();
            return b->AddComponent<engine::ui::Button>();
        };
        panel = selection->AddComponent<vb::CharacterSelectionPanel>();
        panel->batsmanOne = make("One");
        panel->batsmanTwo = make("Two");
        panel->countDownPanel = countImage;
    });
    Frame();
    EXPECT_EQ(vb::CharacterSelectionPanel::Instance, panel);
    // Opened again: still one listener each.
    selection->SetActive(false);
    // Closing and reopening must not stack listeners: with two on a button, one press would make
    // the choice twice.
    selection->SetActive(true);
    EXPECT_EQ(panel->batsmanOne->onClick().listenerCount(), 1);
    EXPECT_EQ(panel->batsmanTwo->onClick().listenerCount(), 1);

    // This one press drives all the checks below: the index in the game manager, the saved
    // setting, the countdown panel and the closing of the selection.
    panel->batsmanTwo->Press();
    EXPECT_EQ(vb::GameManager::PlayerIndex(), 1);
    // The fallback of -1 matches no batsman, so a setting that was never written cannot pass for a
    // stored choice.
    EXPECT_EQ(engine::Settings::GetInt("PlayerIndex", -1), 1);
    EXPECT_TRUE(p0->IsActive());
    EXPECT_FALSE(p1->IsActive());
    EXPECT_TRUE(countPanel->IsActive());
    EXPECT_FALSE(selection->IsActive());
    // Closing the panel takes its listeners off again, the other half of the reopening check
    // above.
    EXPECT_EQ(panel->batsmanOne->onClick().listenerCount(), 0);
    EXPECT_EQ(panel->batsmanTwo->onClick().listenerCount(), 0);
}

// The first panel to come up holds Instance. A second one leaves it alone, and the slot has to be
// empty before a new panel can claim it.
TEST_F(CharacterSelectionPanelTest, ALaterPanelTakesTheInstanceOnlyOnceTheFirstIsGone) {
    vb::CharacterSelectionPanel *first = nullptr, *second = nullptr;
    Build([&] { first = engine::SceneObject::Create("First")->AddComponent<vb::CharacterSelectionPanel>(); });
    Build(
        [&] { second = engine::SceneObject::Create("Second")->AddComponent<vb::CharacterSelectionPanel>(); });
    EXPECT_EQ(vb::CharacterSelectionPanel::Instance, first);
    // The object may be gone once the frame has run, so first must not be used after this point.
    engine::Destroy(&first->sceneObject());
    Frame();
    // The slot goes to null and not to the second panel, although that one still exists: a panel
    // that came up while the slot was held is not promoted later.
    EXPECT_EQ(vb::CharacterSelectionPanel::Instance, nullptr);
    vb::CharacterSelectionPanel* third = nullptr;
    // Created while the slot is empty, so this panel takes it.
    Build([&] { third = engine::SceneObject::Create("Third")->AddComponent<vb::CharacterSelectionPanel>(); });
    EXPECT_EQ(vb::CharacterSelectionPanel::Instance, third);
    (void)second;
}

}  // namespace
}  // namespace matchtest

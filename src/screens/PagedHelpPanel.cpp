/*
 * Pages through a list of pictures, with tutorialIndex as the current position. The two buttons
 * move it by one, set which of them can still be pressed, and let ShowPage put the matching
 * picture on screen. Pictures are saved by name and looked up again on reading.
 */
#include "screens/PagedHelpPanel.h"

#include "engine/Archive.h"
#include "engine/Log.h"
#include "engine/render/AssetPreparer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

void PagedHelpPanel::PrepareAssets(engine::AssetPreparer& preparer) const {
    for (const engine::Sprite* page : tutorialScreens) preparer.Sprite(page);
}

void PagedHelpPanel::Serialize(engine::Archive& a) {
    std::vector<std::string> names;
    if (!a.IsReading())
        for (const engine::Sprite* s : tutorialScreens) names.push_back(s ? s->name : std::string());
    // One Field call serves both directions: names is filled beforehand when writing and holds the
    // result when reading. A null page is written as an empty name.
    a.Field("tutorialScreens", names);
    if (a.IsReading()) {
        tutorialScreens.clear();
        for (const auto& n : names) {
            const engine::Sprite* s = engine::Sprites::Get(n);
            if (!s) engine::Log::Warning("Help page picture \"" + n + "\" not found");
            // A picture that is not found still takes its slot, so later pages keep their numbers.
            tutorialScreens.push_back(s);
        }
    }
    a.Field("tutorialScreen", tutorialScreen);
    a.Field("previousButton", previousButton);
    a.Field("nextButton", nextButton);
}

void PagedHelpPanel::SetInteractable(engine::ui::Button* b, bool on) {
    if (b) b->SetInteractable(on);
}

void PagedHelpPanel::ShowPage() {
    // With no pages LastIndex() is -1, so index 0 fails the range check and the empty list is not
    // read.
    if (!tutorialScreen || tutorialIndex < 0 || tutorialIndex > LastIndex()) return;
    tutorialScreen->SetSprite(tutorialScreens[static_cast<std::size_t>(tutorialIndex)]);
}

void PagedHelpPanel::OnEnabled() {
    tutorialIndex = 0;
    SetInteractable(previousButton, false);
    SetInteractable(nextButton, true);
    ShowPage();
    if (previousButton) previousButton->onClick().AddListener([this] { PreviousScreen(); });
    if (nextButton) nextButton->onClick().AddListener([this] { NextScreen(); });
    engine::Log::Info("Help pages: " + std::to_string(tutorialScreens.size()));
}

void PagedHelpPanel::OnDisabled() {
    if (previousButton && !previousButton->IsDestroyed()) previousButton->onClick().RemoveAllListeners();
    if (nextButton && !nextButton->IsDestroyed()) nextButton->onClick().RemoveAllListeners();
}

void PagedHelpPanel::PreviousScreen() {
    if (tutorialIndex <= 0) {
        SetInteractable(previousButton, false);
        return;
    }
    --tutorialIndex;
    if (tutorialIndex == 0) SetInteractable(previousButton, false);
    if (tutorialIndex < LastIndex()) SetInteractable(nextButton, true);
    ShowPage();
}

void PagedHelpPanel::NextScreen() {
    if (tutorialIndex >= LastIndex()) {
        SetInteractable(nextButton, false);
        return;
    }
    ++tutorialIndex;
    // With three pages LastIndex() is 2: going from 1 to 2 greys out next, while previous is on
    // because the index is above 0.
    if (tutorialIndex == LastIndex()) SetInteractable(nextButton, false);
    if (tutorialIndex > 0) SetInteractable(previousButton, true);
    ShowPage();
}

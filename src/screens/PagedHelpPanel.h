#pragma once
// A help screen of full pictures paged with a previous and a next button. The buttons grey
// out at the ends instead of wrapping around, and every showing starts at the first page.
// TutorialPanel and HowToPlayPanel are this panel with their own pictures.
#include <string>
#include <vector>

#include "engine/Component.h"

namespace engine {
struct Sprite;
}
namespace engine::ui {
class Button;
class Image;
}  // namespace engine::ui

class PagedHelpPanel : public engine::Component {
public:
    // Scene settings: the pages in order (sprite names in the scene file; at least one), where
    // they are shown, and the two buttons.
    std::vector<const engine::Sprite*> tutorialScreens;
    engine::ui::Image* tutorialScreen = nullptr;
    engine::ui::Button* previousButton = nullptr;
    engine::ui::Button* nextButton = nullptr;
    int tutorialIndex = 0;

    void PreviousScreen();
    void NextScreen();

    void Serialize(engine::Archive& a) override;
    // Every page's picture.
    void PrepareAssets(engine::AssetPreparer& preparer) const override;
    void OnEnabled() override;
    void OnDisabled() override;

private:
    int LastIndex() const { return static_cast<int>(tutorialScreens.size()) - 1; }
    void ShowPage();
    static void SetInteractable(engine::ui::Button* b, bool on);
};

/*
 * Runs one set of paging cases against TutorialPanel and HowToPlayPanel. Build makes a panel with
 * a given number of pages and wires its image and two buttons; the tests then page by method call
 * or by button press. ExpectAt compares the panel's index, the picture on screen and the state of
 * both buttons after a step.
 */
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/SceneBatch.h"
#include "engine/World.h"
#include "engine/render/Sprite.h"
#include "screens/HowToPlayPanel.h"
#include "screens/ScreensFixture.h"
#include "screens/TutorialPanel.h"
#include "support/AssetList.h"

using namespace engine;

using namespace screenstest;

namespace {

// Both help screens behave alike; every case runs for each.
template <class Panel>
class PagedHelpPanelTest : public screenstest::ScreensFixture {
protected:
    // The fields are filled before the batch ends because the panel reads them on opening: the log
    // test finds the page count after Build alone.
    Panel* Build(int pages) {
        engine::SceneBatch batch;
        auto* root = SceneObject::Create("Help");
        panel_ = root->AddComponent<Panel>();
        for (int i = 0; i < pages; ++i)
            panel_->tutorialScreens.push_back(Sprites::Solid("help_test_page_" + std::to_string(i), 64, 36));
        panel_->tutorialScreen = MakePanel("Page", true, &root->transform());
        panel_->previousButton = MakeButton("Previous", &root->transform());
        panel_->nextButton = MakeButton("Next", &root->transform());
        batch.End();
        return panel_;
    }
    // Finds the page by comparing sprite pointers, so the pages need distinct sprites. The result
    // is -1 when the image shows none of them.
    int ShownPage() const {
        const Sprite* s = panel_->tutorialScreen->sprite();
        for (std::size_t i = 0; i < panel_->tutorialScreens.size(); ++i)
            if (panel_->tutorialScreens[i] == s) return static_cast<int>(i);
        return -1;
    }
    // (page, previous interactable, next interactable)
    void ExpectAt(int page, bool previous, bool next) const {
        // Index and picture are checked apart, so a panel that counts on but keeps the old picture
        // fails.
        EXPECT_EQ(panel_->tutorialIndex, page);
        EXPECT_EQ(ShownPage(), page);
        EXPECT_EQ(panel_->previousButton->interactable(), previous) << "previous at page " << page;
        EXPECT_EQ(panel_->nextButton->interactable(), next) << "next at page " << page;
    }
    Panel* panel_ = nullptr;
};

using PanelTypes = ::testing::Types<TutorialPanel, HowToPlayPanel>;
TYPED_TEST_SUITE(PagedHelpPanelTest, PanelTypes);

// The fixture is a template over the panel type, so its members are reached through this-> in
// these tests.
TYPED_TEST(PagedHelpPanelTest, ThreePagesGreyOutAtEachEnd) {
    auto* p = this->Build(3);
    this->ExpectAt(0, false, true);
    p->NextScreen();
    this->ExpectAt(1, true, true);
    p->NextScreen();
    this->ExpectAt(2, true, false);
    p->PreviousScreen();
    this->ExpectAt(1, true, true);
    p->PreviousScreen();
    this->ExpectAt(0, false, true);
}

TYPED_TEST(PagedHelpPanelTest, TheButtonsPageThroughTheirClicks) {
    auto* p = this->Build(2);
    p->nextButton->Press();
    this->ExpectAt(1, true, false);
    p->nextButton->Press();  // greyed out: the press does nothing
    this->ExpectAt(1, true, false);
    p->previousButton->Press();
    this->ExpectAt(0, false, true);
}

TYPED_TEST(PagedHelpPanelTest, OnePageGreysNextOutWhenPressed) {
    auto* p = this->Build(1);
    // Opening greys out Previous but leaves Next on, even with a single page. The call below finds
    // no page to go to and turns Next off.
    this->ExpectAt(0, false, true);
    p->NextScreen();
    this->ExpectAt(0, false, false);
}

TYPED_TEST(PagedHelpPanelTest, PreviousOnTheFirstPageOnlyGreysItselfOut) {
    auto* p = this->Build(3);
    // Opening has greyed this button out, so it is switched on first to show that the call turns
    // it off again. The index must stay at 0 and Next must stay on.
    p->previousButton->SetInteractable(true);
    p->PreviousScreen();
    this->ExpectAt(0, false, true);
}

TYPED_TEST(PagedHelpPanelTest, ShowingAgainStartsAtTheFirstPageWithOneListenerEach) {
    auto* p = this->Build(3);
    p->NextScreen();
    p->NextScreen();
    // Hiding drops the listeners and showing adds them again, so the counts go from 0 to 1 and do
    // not pile up. The page goes from 2 back to 0.
    p->sceneObject().SetActive(false);
    EXPECT_EQ(p->nextButton->onClick().listenerCount(), 0);
    p->sceneObject().SetActive(true);
    this->ExpectAt(0, false, true);
    EXPECT_EQ(p->nextButton->onClick().listenerCount(), 1);
    EXPECT_EQ(p->previousButton->onClick().listenerCount(), 1);
}

TYPED_TEST(PagedHelpPanelTest, OpeningLogsThePageCount) {
    // The capture has to exist before Build, since the line is written while the panel opens.
    LogCapture log;
    this->Build(4);
    EXPECT_TRUE(log.Contains("4"));
}

TYPED_TEST(PagedHelpPanelTest, TellsTheRendererEveryPagesPicture) {
    // Built without pages, so the list holds just the three file sprites added below. They are
    // added after opening, so PrepareAssets must read the list when it is called.
    auto* p = this->Build(0);
    for (int i = 0; i < 3; ++i)
        p->tutorialScreens.push_back(testsupport::FileSprite("help_test_file_" + std::to_string(i),
                                                             "/pages/" + std::to_string(i) + ".png"));
    testsupport::AssetList list;
    p->PrepareAssets(list);
    EXPECT_EQ(list.pictures, (std::vector<std::string>{"/pages/0.png", "/pages/1.png", "/pages/2.png"}));
}

}  // namespace

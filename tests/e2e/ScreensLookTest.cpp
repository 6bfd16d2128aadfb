// The menus drawn off-screen as the window shows them: each screen is saved under
// <build>/screenshots/ for a look by eye, and checked where a broken layout would show (a
// missing picture draws magenta, a missing button leaves the backdrop).
#include <cmath>
#include <filesystem>
#include <memory>

#include "GameFixture.h"
#include "ads/HouseAdsView.h"
#include "bridge/VexaBridge.h"
#include "bridge/VexaBridgeUI.h"
#include "engine/Configuration.h"
#include "engine/SceneManager.h"
#include "engine/render/Screen.h"
#include "engine/sdl/OffscreenRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPopup.h"
#include "match/DataManager.h"
#include "match/GameManager.h"
#include "screens/CharacterSelectionPanel.h"
#include "screens/MenuManager.h"

using namespace e2etest;

namespace {

// Drives the menus, pop-ups and pause panel by pressing their buttons, then checks the drawn
// result through single pixels and element boxes. Each test starts the game, waits for the sign-in
// and runs some frames so that the screen can settle before it is examined. Pixels are read only
// after Shoot or a Render has drawn the frame, since running frames does not by itself refresh the
// off-screen picture being sampled. Colours are judged by loose ranges, and boxes are measured at
// the size of the screen in use.
bool Near(engine::Color c, float r, float g, float b, float tolerance = 0.12f) {
    return std::abs(c.r - r) < tolerance && std::abs(c.g - g) < tolerance && std::abs(c.b - b) < tolerance;
}
// Allows 0.12 on each channel: (0.9, 0.1, 0.95) still counts as magenta.
bool Magenta(engine::Color c) {
    return Near(c, 1, 0, 1);
}
// Green must lead both other channels by more than 0.1, so (0.3, 0.7, 0.2) passes and a near-grey
// (0.5, 0.55, 0.5) does not.
bool Greenish(engine::Color c) {
    return c.g > c.r + 0.1f && c.g > c.b + 0.1f;
}
// The band on green separates orange from its neighbours: (1, 0.55, 0.1) passes, while a yellow
// with green at 0.9 and a red with green at 0.2 both fail.
bool Orangeish(engine::Color c) {
    return c.r > 0.8f && c.g > 0.35f && c.g < 0.75f && c.b < 0.35f;
}

class ScreensLookTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before going on.
        if (HasFatalFailure()) return;
        renderer_ = std::make_unique<engine::sdl::OffscreenRenderer>(1280, 720);
        ASSERT_TRUE(renderer_->ok());
        std::filesystem::create_directories(Folder());
    }
    void TearDown() override {
        // Released before the base class takes the engine down, the reverse of the order in SetUp.
        renderer_.reset();
        GameTest::TearDown();
    }
    static std::filesystem::path Folder() {
        return std::filesystem::path(BASTROW_BINARY_DIR) / "screenshots";
    }
    // Draws the frame as it stands and saves it.
    void Shoot(const std::string& name) {
        renderer_->Render();
        EXPECT_TRUE(renderer_->SavePng((Folder() / (name + ".png")).string()));
    }
    // Draws to a screen of another size from now on.
    void UseScreen(int width, int height) {
        renderer_ = std::make_unique<engine::sdl::OffscreenRenderer>(width, height);
        ASSERT_TRUE(renderer_->ok());
        // The engine is told the same size as the new renderer, as layout and picture have to
        // agree. Callers run a few frames afterwards before they measure anything.
        engine::Screen::SetSize(width, height);
    }
    // Uses the current renderer's size, so boxes follow UseScreen; the places that pass 1280 and
    // 720 directly hold only at the default size.
    engine::Rect Box(const engine::Component* element) const {
        return element->Get<engine::ui::RectTransform>()->ScreenRect(renderer_->width(), renderer_->height());
    }
    // The active element of that name.
    static engine::ui::RectTransform* Named(const std::string& name) {
        // The first active match wins, and null means that there is none, so callers have to check
        // before measuring.
        for (auto* rt : engine::FindAll<engine::ui::RectTransform>())
            if (rt->sceneObject().name() == name && rt->sceneObject().IsActiveInScene()) return rt;
        return nullptr;
    }
    // Strict comparisons let neighbours share an edge: a box from 0 to 100 does not overlap one
    // that starts at 100.
    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    }
    // The pixel at a point of an element's box (fractions of its width and height, from the
    // top-left); the centre by default.
    engine::Color At(const engine::Component* element, float fx = 0.5f, float fy = 0.5f) {
        engine::Rect r = Box(element);
        // The point is cut down to a whole pixel. For a box at x 100 that is 200 wide, a fraction
        // of 0.1 reads column 120.
        return renderer_->ReadPixel(static_cast<int>(r.x + r.width * fx),
                                    static_cast<int>(r.y + r.height * fy));
    }
    // Other players with a best score on the board.
    void PostScores() {
        // The scores must go under the title the game itself is configured with, or its
        // leaderboard would not list them.
        const std::string title = engine::Configuration::Get("playfab.title_id");
        const std::pair<const char*, int> players[] = {
            {"Bea Dunmore", 88}, {"Chidi Okafor", 64}, {"Dev Patel", 41}, {"Elin Berg", 23}};
        for (auto [name, score] : players) {
            // The name doubles as the custom ID, which gives each player an account of their own.
            // The ticket from the login is what the two calls after it act under.
            auto login = Services().LoginWithCustomID(title, name);
            Services().UpdateDisplayName(login.ticket, name);
            Services().UpdateStatistic(login.ticket, "PlayerHighScore", score);
        }
    }

    std::unique_ptr<engine::sdl::OffscreenRenderer> renderer_;
};

TEST_F(ScreensLookTest, TheMainMenuShowsThePlayerAndItsButtons) {
    StartGame(true);
    RunUntilSignedIn();
    Run(90);  // past the notifications of the sign-in
    Shoot("main-menu");
    Velloran::VexaBridgeUI& m = Menus();
    // Read near the left edge, as the centre of a button may fall on its label instead of its
    // green plate.
    EXPECT_TRUE(Greenish(At(m.playButton, 0.1f, 0.6f))) << "PLAY";
    for (engine::ui::Button* b : {m.loginButton, m.signUpButton, m.logoutButton, m.howToPlayButton,
                                  m.leaderboardButton, m.vexaLinkButton}) {
        engine::Color c = At(b);
        // Shows only that the picture was found, since a missing one draws magenta; it says
        // nothing about which picture it is.
        EXPECT_FALSE(Magenta(c)) << b->sceneObject().name();
    }
    EXPECT_EQ(m.usernameText->text(), "Guest");
    EXPECT_EQ(m.balanceText->text(), "500");
}

TEST_F(ScreensLookTest, TheHowToPlayPagesAreThere) {
    StartGame(true);
    RunUntilSignedIn();
    Press(Menus().howToPlayButton);
    Run(30);
    engine::ui::UIPopup& help = Popup("HowToPlay");
    ASSERT_EQ(help.visibility(), engine::ui::UIPopup::Visibility::Visible);
    // The shot and the checks come before Next is pressed, so the loop counter matches the page on
    // show. Next can be pressed on pages 1 to 4 and is disabled on page 5.
    for (int page = 1; page <= 5; ++page) {
        Shoot("how-to-play-" + std::to_string(page));
        engine::Transform* image = help.container->transform().Find("Page");
        ASSERT_NE(image, nullptr);
        engine::Color c = At(image->sceneObject().Get<engine::ui::RectTransform>());
        EXPECT_FALSE(Magenta(c)) << "page " << page << " has no picture";
        engine::Transform* next = help.container->transform().Find("NextButton");
        ASSERT_NE(next, nullptr);
        auto* button = next->sceneObject().Get<engine::ui::Button>();
        EXPECT_EQ(button->interactable(), page < 5) << "page " << page;
        if (page < 5) button->Press();
        // Gives the new page a moment to be laid out before the next round draws it.
        Run(2);
    }
    Press(help.GetButton(0));  // close
    Run(30);
    EXPECT_FALSE(PopupVisible("HowToPlay"));
}

TEST_F(ScreensLookTest, TheLeaderboardListsThePlayersInRows) {
    StartGame(true);
    RunUntilSignedIn();
    // Posted before the leaderboard is opened, so that the scores are there when it asks for them.
    PostScores();
    Press(Menus().leaderboardButton);
    // The rows depend on an answer from the services, so this waits for them instead of a fixed
    // number of frames. The signed-in guest has posted no score and is not among the four.
    ASSERT_TRUE(RunUntil([] { return LeaderboardRows().size() == 4; }));
    Run(40);
    Shoot("leaderboard");
    EXPECT_EQ(LeaderboardRows(), (std::vector<std::string>{"1 Bea Dunmore 88", "2 Chidi Okafor 64",
                                                           "3 Dev Patel 41", "4 Elin Berg 23"}));
    // Each row sits below the one before, inside the panel.
    float lastY = -1;
    for (engine::Transform* row : Menus().leaderboardContentTransform->transform().children()) {
        engine::Rect r = row->sceneObject().Get<engine::ui::RectTransform>()->ScreenRect(1280, 720);
        EXPECT_GT(r.y, lastY);
        lastY = r.y;
        engine::Color c =
            renderer_->ReadPixel(static_cast<int>(r.x + r.width * 0.6f), static_cast<int>(r.y + 6));
        // The three channels add up to 3 at most, so 2.4 asks for an average of 0.8: a plate that
        // is nearly white.
        EXPECT_GT(c.r + c.g + c.b, 2.4f) << "the row's light plate";
    }
}

TEST_F(ScreensLookTest, TheGameOverPopupOffersTheExtraLife) {
    StartGame(true);
    RunUntilSignedIn();
    Run(120);  // past the sign-in's notifications
    // Opens the pop-up directly with a score given as text, so no innings has to be played first.
    Velloran::VexaBridge::StartGameOver("57", nullptr, nullptr, nullptr, nullptr);
    Run(40);
    Shoot("game-over");
    engine::ui::UIPopup& g = Popup("GameOver");
    EXPECT_EQ(g.GetLabel(1)->text(), "57");
    EXPECT_TRUE(Greenish(At(g.GetButton(1), 0.1f, 0.6f))) << "pay";
    EXPECT_TRUE(g.GetButton(1)->interactable()) << "500 Zindles pay for a life of 100";
    // Whether an advertisement is loaded can differ, so the button is compared with the bridge's
    // own answer and not with a fixed value.
    EXPECT_EQ(g.GetButton(2)->interactable(), Velloran::VexaBridge::CanContinueWithAd())
        << "the advertisement is offered while one is loaded";
    engine::Rect panel = g.container->Get<engine::ui::RectTransform>()->ScreenRect(1280, 720);
    engine::Color header =
        renderer_->ReadPixel(static_cast<int>(panel.x + panel.width * 0.85f), static_cast<int>(panel.y + 60));
    EXPECT_TRUE(Orangeish(header)) << "the header strip: " << header.r << " " << header.g << " " << header.b;
    // After a continued innings the offer is gone: only home is left.
    Bridge().isContinuedGame = true;
    Velloran::VexaBridge::StartGameOver("80", nullptr, nullptr, nullptr, nullptr);
    Run(40);
    Shoot("game-over-continued");
    EXPECT_FALSE(g.GetButton(1)->sceneObject().IsActiveInScene());
    EXPECT_TRUE(g.GetButton(0)->sceneObject().IsActiveInScene());
}

TEST_F(ScreensLookTest, TheLogoutQuestionAndThePausePanel) {
    StartGame(true);
    RunUntilSignedIn();
    Run(30);
    Press(Menus().logoutButton);
    Run(30);
    Shoot("logout-question");
    EXPECT_TRUE(PopupVisible("YesAndNo"));
    // The question is answered before play is started, so that the match is not entered with it
    // still pending.
    Press(Popup("YesAndNo").GetButton(1));
    Run(30);

    Press(Menus().playButton);
    // The scene change takes a varying number of frames, so the test waits for the scene's name
    // before it touches anything that belongs to the match.
    ASSERT_TRUE(RunUntil([] { return engine::SceneManager::GetActiveScene().name() == "Game"; }));
    Run(20);
    ASSERT_NE(Velloran::Bastrow::CharacterSelectionPanel::Instance, nullptr);
    // A player is chosen before the pause button is looked for, which takes the test past the
    // selection panel and into the match.
    Velloran::Bastrow::CharacterSelectionPanel::Instance->SelectPlayer(0);
    Run(5);
    engine::ui::Button* pause = nullptr;
    for (auto* b : engine::FindAll<engine::ui::Button>())
        if (b->sceneObject().name() == "PauseButton") pause = b;
    ASSERT_NE(pause, nullptr);
    Press(pause);
    Run(5);
    Shoot("pause");
    // Pressing pause also switches the pause button itself off; the resume button, looked up only
    // now, takes over.
    EXPECT_FALSE(pause->sceneObject().IsActive());
    engine::ui::Button* resume = nullptr;
    for (auto* b : engine::FindAll<engine::ui::Button>())
        if (b->sceneObject().name() == "ResumeButton") resume = b;
    ASSERT_NE(resume, nullptr);
    EXPECT_TRUE(Greenish(At(resume, 0.1f, 0.6f)));
}

TEST_F(ScreensLookTest, TheMenuFitsEveryWindowShapeWithTheBannerClearOfItsLabels) {
    StartGame(true);
    RunUntilSignedIn();
    Run(120);
    ASSERT_NE(HouseAdsView::Find(), nullptr);
    ASSERT_TRUE(HouseAdsView::Find()->IsBannerShown()) << "a guest's menu carries the banner";
    // The captions are listed apart from their buttons, so a caption running into the banner or
    // another button is caught as well.
    const char* parts[] = {"Logo",
                           "PlayerCard",
                           "LoginButton",
                           "SignUpButton",
                           "LogoutButton",
                           "PlayButton",
                           "HowToPlayButton",
                           "LeaderboardButton",
                           "VexaLinkButton",
                           "HowToPlayButtonCaption",
                           "LeaderboardButtonCaption",
                           "VexaLinkButtonCaption"};
    struct Shape {
        int w, h;
    };
    // Wide, tall and square windows, with the default size first. The sign-in is done once and the
    // same running menu is laid out again for each shape.
    for (Shape shape :
         {Shape{1280, 720}, Shape{600, 900}, Shape{1500, 600}, Shape{600, 600}, Shape{720, 1280}}) {
        const std::string name = std::to_string(shape.w) + "x" + std::to_string(shape.h);
        UseScreen(shape.w, shape.h);
        Run(2);
        Shoot("main-menu-" + name);
        std::vector<std::pair<std::string, engine::Rect>> boxes;
        for (const char* part : parts) {
            engine::ui::RectTransform* rt = Named(part);
            ASSERT_NE(rt, nullptr) << part;
            boxes.emplace_back(part, Box(rt));
        }
        // With the banner there are 13 boxes, which makes 78 pairs to compare for each window
        // shape.
        boxes.emplace_back("Banner", Box(HouseAdsView::Find()->bannerImage()));
        const engine::Rect screen{0, 0, static_cast<float>(shape.w), static_cast<float>(shape.h)};
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            const engine::Rect& a = boxes[i].second;
            // Half a pixel of slack absorbs rounding in the layout: in a window 600 wide, a right
            // edge at 600.4 passes and one at 600.6 fails.
            EXPECT_TRUE(a.x >= -0.5f && a.y >= -0.5f && a.x + a.width <= screen.width + 0.5f &&
                        a.y + a.height <= screen.height + 0.5f)
                << boxes[i].first << " leaves the " << name << " window";
            // Starting at i + 1 compares each pair once and never a box with itself.
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(Overlap(a, boxes[j].second))
                    << boxes[i].first << " and " << boxes[j].first << " at " << name;
        }
    }
}

TEST_F(ScreensLookTest, ModalShadesCoverTheBanner) {
    StartGame(true);
    RunUntilSignedIn();
    Run(120);
    ASSERT_TRUE(HouseAdsView::Find() && HouseAdsView::Find()->IsBannerShown());
    engine::ui::Image* banner = HouseAdsView::Find()->bannerImage();
    // Renders anew on each call, so the reading shows the screen as it is now and not as it was at
    // the last shot. The sum runs from 0 for black to 3 for white.
    auto brightness = [&] {
        renderer_->Render();
        engine::Rect r = Box(banner);
        engine::Color c = renderer_->ReadPixel(static_cast<int>(r.x + r.width * 0.12f),
                                               static_cast<int>(r.y + r.height * 0.5f));
        return c.r + c.g + c.b;
    };
    const float bright = brightness();
    // A banner that was dark to begin with could not show the shade clearly, so the test stops
    // here if there is too little light to lose.
    ASSERT_GT(bright, 0.3f);
    Press(Menus().logoutButton);
    Run(30);
    ASSERT_TRUE(PopupVisible("YesAndNo"));
    Shoot("banner-under-shade");
    // A banner that read 1.5 before must now read below 0.9.
    EXPECT_LT(brightness(), bright * 0.6f) << "the question's shade dims the banner";
    // The question is answered before the leaderboard opens, so that the second reading is about
    // the leaderboard's shade and not this one.
    Press(Popup("YesAndNo").GetButton(1));
    Run(30);
    Press(Menus().leaderboardButton);
    Run(40);
    EXPECT_LT(brightness(), bright * 0.6f) << "the leaderboard's shade dims it too";
}

TEST_F(ScreensLookTest, TheScorecardOfAContinuedInningsTalliesTheWholeInnings) {
    StartGame(true);
    RunUntilSignedIn();
    Run(30);
    Press(Menus().playButton);
    ASSERT_TRUE(RunUntil([] { return engine::SceneManager::GetActiveScene().name() == "Game"; }));
    Run(5);
    using Velloran::Bastrow::DataManager;
    // Scores without playing a ball. The running total and the count of each stroke are kept
    // separately, so both are updated. The instance is looked up on each use, which lets the same
    // lambda serve after the scene is reloaded.
    auto score = [](std::initializer_list<int> strokes) {
        for (int runs : strokes) {
            DataManager::instance->SetTotalScore(DataManager::instance->totalScore() + runs);
            DataManager::instance->RunsCounter(runs);
        }
    };
    ASSERT_NE(DataManager::instance, nullptr);
    score({1, 2, 4});
    // The extra life is bought: the innings goes on in a reloaded match scene.
    Bridge().isContinuedGame = true;
    engine::FindFirst<Velloran::Bastrow::MenuManager>()->ContinueWithGame();
    Run(5);
    ASSERT_NE(DataManager::instance, nullptr);
    // The 1 + 2 + 4 scored before the reload has to be carried over.
    EXPECT_EQ(DataManager::instance->totalScore(), 7);
    score({6, 1});
    Velloran::Bastrow::GameManager::ChangeGameState(Velloran::Bastrow::GameManager::GameState::GameOver);
    Run(40);
    Shoot("game-over-continued-innings");
    engine::ui::UIPopup& g = Popup("GameOver");
    // The 7 carried over plus the 6 and the 1 scored since.
    EXPECT_EQ(g.GetLabel(1)->text(), "14");
    int tallied = 0;
    // The number in a cell's name is its position, not its runs: there is no cell for fives, so
    // Stroke4 holds the sixes.
    const std::pair<const char*, int> strokes[] = {
        {"Stroke0", 1}, {"Stroke1", 2}, {"Stroke2", 3}, {"Stroke3", 4}, {"Stroke4", 6}};
    for (auto [cell, runs] : strokes) {
        engine::Transform* t = g.container->transform().Find(cell);
        ASSERT_NE(t, nullptr) << cell;
        engine::Transform* count = t->Find("Count");
        ASSERT_NE(count, nullptr);
        // Two ones, a two, a four and a six give 2 + 2 + 4 + 6 = 14. Counts that started afresh at
        // the reload would give only 7. A cell must show a number even when its count is nought,
        // as std::stoi throws on empty text.
        tallied += runs * std::stoi(count->sceneObject().Get<engine::ui::Text>()->text());
    }
    EXPECT_EQ(tallied, 14) << "the tallies add up to the runs shown";
}

}  // namespace

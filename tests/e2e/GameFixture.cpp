/*
 * Runs the game headless against an environment started afresh for each test, and lets tests drive
 * it as a player would. After SetUp, StartGame loads the "Start" scene and attaches the app's
 * services; frames then advance through Run, or through RunUntil while waiting on a condition. The
 * page answers are closures that know a page by a piece of its address and submit its form, or
 * return nullopt for other addresses. The remaining helpers read menus, popups and the ledger, so
 * tests can check both what is shown and what was recorded.
 */
#include "GameFixture.h"

#include <httplib.h>

#include <algorithm>

#include "app/GameContent.h"
#include "app/Services.h"
#include "bridge/LeaderboardItemUI.h"
#include "bridge/VexaBridge.h"
#include "bridge/VexaBridgeUI.h"
#include "engine/Application.h"
#include "engine/Configuration.h"
#include "engine/SceneManager.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPopup.h"
#include "engine/ui/UIView.h"

namespace e2etest {

namespace {

using Clock = std::chrono::steady_clock;
using engine::Configuration;

// Fields are joined with & and =, and a form reads + as a space, so free text must be escaped
// first: "a+b" is sent as "a%2Bb".
std::string Encode(const std::string& s) {
    return httplib::detail::encode_query_param(s);
}

}  // namespace

GameTest::GameTest() = default;
GameTest::~GameTest() = default;

void GameTest::SetUp() {
    EngineFixture::SetUp();
    // RunUntilSignedIn searches the navigation history, so a login event left by an earlier test
    // would pass for a sign-in in this one.
    engine::ui::Navigation::Reset();
    ASSERT_NO_FATAL_FAILURE(env_.Start());
    app::RegisterGameContent();
}

// Scene objects go first, then the services, and the environment they talk to last. A test that
// never called StartGame has no services, and the reset does nothing.
void GameTest::TearDown() {
    ResetEngine();
    services_.reset();
    env_.Stop();
    engine::ui::Navigation::Reset();
    EngineFixture::TearDown();
}

void GameTest::StartGame(bool autoApproval) {
    // Must be set before the services are built below, since that is when the bridge receives it.
    Configuration::Set("wallet.use_autoapproval", autoApproval ? "true" : "false");
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Start"));
    // The app's own wiring: the network pumps, and the configuration applied to the bridge.
    services_ = std::make_unique<app::Services>(/*waitForNetwork=*/true);
}

// The inner condition also ends the run at the deadline, so done is asked once more to tell
// success from a timeout. It is called every pass and must bear repetition. A timeout is a
// non-fatal failure: a test that cannot go on must assert the result.
bool GameTest::RunUntil(const std::function<bool()>& done, std::chrono::seconds timeout) {
    const auto deadline = Clock::now() + timeout;
    const bool held =
        engine::Application::RunUntil([&] { return done() || Clock::now() > deadline; }, 10'000'000) &&
        done();
    EXPECT_TRUE(held) << "timed out; game events so far: "
                      << ::testing::PrintToString(engine::ui::Navigation::History());
    return held;
}

void GameTest::Run(long frames) {
    engine::Application::RunHeadless(frames, 1.0 / 60.0);
}

GameTest::PageAnswer GameTest::ApproveTransfers(const std::string& action) {
    return [this, action](const std::string& url) -> std::optional<std::string> {
        if (url.find("/requests/") == std::string::npos) return std::nullopt;
        // A guest's page carries the guest's proof in its address; the form sends the choice.
        return Services().SubmitPage(url, "action=" + action);
    };
}

GameTest::PageAnswer GameTest::SignInOnAuthorizationPage(const std::string& email) {
    return [this, email](const std::string& url) -> std::optional<std::string> {
        if (url.find("/oauth/authorize?") == std::string::npos) return std::nullopt;
        return Services().SubmitPage(url,
                                     "action=approve&email=" + Encode(email) + "&password=" + kDemoPassword);
    };
}

GameTest::PageAnswer GameTest::SignUpOnGuestPage(const std::string& name, const std::string& email,
                                                 const std::string& password) {
    return [this, name, email, password](const std::string& url) -> std::optional<std::string> {
        if (url.find("/guest?") == std::string::npos) return std::nullopt;
        return Services().SubmitPage(url, "action=signup&display_name=" + Encode(name) +
                                              "&email=" + Encode(email) + "&password=" + Encode(password));
    };
}

// Assertions that return early need a void function, so a missing object throws here instead.
Velloran::VexaBridgeUI& GameTest::Menus() {
    auto* menus = engine::FindFirst<Velloran::VexaBridgeUI>();
    if (!menus) throw std::runtime_error("no main menu");
    return *menus;
}

Velloran::VexaBridge& GameTest::Bridge() {
    if (!Velloran::VexaBridge::_instance) throw std::runtime_error("no bridge");
    return *Velloran::VexaBridge::_instance;
}

bool GameTest::ViewVisible(const std::string& name) {
    engine::ui::UIView* v = engine::ui::Navigation::FindView(name);
    return v && v->visibility() == engine::ui::UIView::Visibility::Visible;
}

bool GameTest::PopupVisible(const std::string& name) {
    engine::ui::UIPopup* p = engine::ui::Navigation::FindPopup(name);
    return p && p->visibility() == engine::ui::UIPopup::Visibility::Visible;
}

engine::ui::UIPopup& GameTest::Popup(const std::string& name) {
    engine::ui::UIPopup* p = engine::ui::Navigation::FindPopup(name);
    if (!p) throw std::runtime_error("no popup " + name);
    return *p;
}

// A failed check leaves only this function; the calling test carries on unless it checks for fatal
// failures.
void GameTest::Press(engine::ui::Button* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsEnabledInScene() && button->IsInteractable() &&
                button->sceneObject().IsActiveInScene())
        << button->sceneObject().name() << " cannot be pressed";
    button->Press();
}

// The login event alone is not enough, because the balance may still show a placeholder. The main
// menu must already exist, or Menus throws.
void GameTest::RunUntilSignedIn() {
    RunUntil([] {
        const auto& h = engine::ui::Navigation::History();
        bool login = std::find(h.begin(), h.end(), "OnGuestLogin") != h.end() ||
                     std::find(h.begin(), h.end(), "OnLogin") != h.end();
        const std::string& b = Menus().balanceText->text();
        return login && b != "Refreshing..." && b != "-" && !b.empty();
    });
}

std::vector<nlohmann::json> GameTest::Transfers() {
    std::vector<nlohmann::json> out;
    for (const nlohmann::json& e : Services().LedgerEntries())
        if (e.value("kind", "") == "transfer") out.push_back(e);
    return out;
}

std::vector<std::string> GameTest::LeaderboardRows() {
    std::vector<std::string> rows;
    auto* content = Menus().leaderboardContentTransform;
    if (!content) return rows;
    for (engine::Transform* t : content->transform().children()) {
        // Skips rows already destroyed but still listed as children, which would otherwise be
        // reported beside the current ones.
        if (t->sceneObject().IsDestroyed() || !t->sceneObject().IsActive()) continue;
        auto* item = t->sceneObject().Get<Velloran::LeaderboardItemUI>();
        if (!item) continue;
        rows.push_back(item->position->text() + " " + item->displayName->text() + " " +
                       item->scoreText->text());
    }
    return rows;
}

}  // namespace e2etest

// The whole game headless, as a player would go through it: the start-up sign-in as a guest,
// an innings by the scripted player, the game-over popup, an extra life paid for on the
// approval page in the (headless) web view, the continued innings with its score restored, home,
// and the leaderboard; then a wallet user's sign-in through the web view and an innings that
// lands on the board. Around it: a failed payment, a guest's sign-up and the logout question.
#include <sstream>

#include "GameFixture.h"
#include "app/ScriptedTour.h"
#include "bridge/VexaBridge.h"
#include "bridge/VexaBridgeUI.h"
#include "engine/Application.h"
#include "engine/Configuration.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/SecretStore.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPopup.h"
#include "screens/CharacterSelectionPanel.h"
#include "wallet/Constants.h"
#include "wallet/LaunchUrlChannel.h"
#include "wallet/Zindles.h"

using namespace e2etest;
using app::ScriptedTour;

namespace {

// Feeds the scripted batsman's random mode. The first test plays its second tour with kSeed + 1
// and asserts a total above zero, so a change here has to keep that innings scoring.
constexpr std::uint32_t kSeed = 1;

// Adds a scripted player to the game fixture. A test says how web pages are answered, builds a
// player with Tour() and drives the game with RunTour(), then compares what the tour recorded with
// what the services and the menus show.
class WholeGameTest : public GameTest {
protected:
    // The tour is installed before it is returned and holds the address of ballByBall_, so it must
    // not outlive the fixture. A local in the test body satisfies this, because it goes before the
    // fixture does.
    std::unique_ptr<ScriptedTour> Tour(std::uint32_t seed = kSeed) {
        auto tour = std::make_unique<ScriptedTour>(app::ScriptedBatsman::Mode::Random, seed, &ballByBall_);
        tour->Install();
        return tour;
    }
    // Gives up after 240 seconds. A tour that runs out of time without naming a failure passes the
    // EXPECT and shows only in the false result, which is why callers wrap the call in
    // ASSERT_TRUE.
    bool RunTour(ScriptedTour& tour) {
        bool done = RunUntil([&] { return tour.finished(); }, std::chrono::seconds(240));
        EXPECT_EQ(tour.failure(), "") << tour.ReportJson();
        return done && tour.failure().empty();
    }
    // One stream for the whole test: a second tour gets the same stream as the first, and the
    // assertions print it when an innings goes wrong.
    std::ostringstream ballByBall_;
};

TEST_F(WholeGameTest, AGuestPaysForAnExtraLifeOnTheApprovalPageAndASignedInUserLeadsTheBoard) {
    StartGame(/*autoApproval=*/false);
    // Set before the tour starts, because the approval page opens while the tour is running and
    // has to find its answer ready.
    AnswerPagesWith(ApproveTransfers());
    const std::string gameAddress = engine::Configuration::Get("wallet.game_address");

    auto tour = Tour();
    ASSERT_TRUE(RunTour(*tour)) << ballByBall_.str();
    EXPECT_EQ(tour->ReportJson().find("\"login\":\"OnGuestLogin\"") != std::string::npos, true)
        << tour->ReportJson();

    // The extra life: paid once, on the page, by exactly the price.
    ASSERT_TRUE(tour->paid()) << tour->ReportJson();
    // Read after the tour has finished, so the balance already reflects the payment.
    const nlohmann::json guest = Services().GuestAccount();
    std::vector<nlohmann::json> moved = Transfers();
    // Stops the test here unless there is exactly one transfer, since the lines below index the
    // first element.
    ASSERT_EQ(moved.size(), 1u) << nlohmann::json(moved).dump();
    EXPECT_EQ(moved[0].value("amount", 0), kPrice);
    EXPECT_EQ(moved[0].value("from", ""), guest.value("address", ""));
    EXPECT_EQ(moved[0].value("to", ""), gameAddress);
    // A guest starts with 500, so the price must have been taken once and nothing else spent.
    EXPECT_EQ(guest.value("zindles", 0), 500 - kPrice);
    int approvalPages = 0;
    // Adds a bool per page: 1 when the address contains "/requests/" and 0 otherwise, so sign-in
    // pages do not count.
    for (const std::string& p : PagesOpened()) approvalPages += p.find("/requests/") != std::string::npos;
    EXPECT_EQ(approvalPages, 1);

    // The continued innings opened with the score of the first and went on from there.
    ASSERT_EQ(tour->innings().size(), 2u);
    const auto& first = tour->innings()[0];
    const auto& second = tour->innings()[1];
    EXPECT_FALSE(first.continued);
    EXPECT_TRUE(second.continued);
    EXPECT_EQ(second.startedFrom, first.total);
    // Equality is allowed because the continued innings may add no runs before it ends.
    EXPECT_GE(second.total, first.total);
    // A guest's innings go to no board.
    EXPECT_EQ(tour->leaderboardRows(), 0);
    EXPECT_TRUE(LeaderboardRows().empty());

    // Home again; the player signs in as a wallet user through the web view.
    AnswerPagesWith(SignInOnAuthorizationPage(kAda));
    auto user = Tour(kSeed + 1);
    // Without the extra life the tour ends after a single innings, which keeps the transfer count
    // at the guest's one payment.
    user->SetPaysForExtraLife(false);
    engine::ui::Navigation::ClearHistory();
    Press(Menus().loginButton);
    // The user is tested for null before its email is read, because the condition is polled while
    // the sign-in is still under way. The inner variable hides the tour of the same name.
    ASSERT_TRUE(RunUntil([] {
        auto user = Velloran::VexaBridge::CurrentUser();
        return !Velloran::VexaBridge::IsGuest() && user && user->email == kAda;
    }));
    // Dereferenced without a check because the wait above has just seen a current user.
    const std::string name = Velloran::VexaBridge::CurrentUser()->displayName;
    ASSERT_TRUE(RunTour(*user)) << ballByBall_.str();
    EXPECT_EQ(Menus().usernameText->text(), name);
    ASSERT_EQ(user->innings().size(), 1u);
    const int total = user->innings()[0].total;
    ASSERT_GT(total, 0) << "this seed must score for the board to hold something\n" << ballByBall_.str();

    // The statistic was posted after the innings; a board fetched after it holds the score.
    int boards = 0;
    // Counts boards that have arrived, not boards asked for, so the loop below can tell a fresh
    // answer from an old one. The handler refers to a local, so it is disconnected as soon as the
    // loop is done.
    engine::Connection arrivals = Velloran::VexaBridge::OnLeaderboardHandlerStatusChanged.Subscribe(
        [&](const PlayFab::ClientModels::GetLeaderboardResult&) { ++boards; });
    // A row reads as rank, name and score, so a player N with 37 runs who leads the board must
    // appear as "1 N 37".
    auto onBoard = [&] {
        for (const std::string& row : LeaderboardRows())
            if (row == "1 " + name + " " + std::to_string(total)) return true;
        return false;
    };
    // Asks up to ten times, because a board fetched too early may not hold the new score yet, and
    // stops as soon as the row is there.
    for (int attempt = 0; attempt < 10 && !onBoard(); ++attempt) {
        // Taken before the request, so an answer that arrives during the call itself is still
        // noticed.
        int before = boards;
        Menus().DisplayLeaderboard();
        // The result is ignored on purpose: a fetch without an answer in ten seconds uses up one
        // attempt, and the assertions after the loop decide.
        RunUntil([&] { return boards > before; }, std::chrono::seconds(10));
    }
    arrivals.Disconnect();
    // Guards the front() call below, which must not be made on an empty vector.
    ASSERT_FALSE(LeaderboardRows().empty());
    EXPECT_EQ(LeaderboardRows().front(), "1 " + name + " " + std::to_string(total));
    // The one transfer is the guest's from the first half of the test.
    EXPECT_EQ(Transfers().size(), 1u) << "the user's innings paid for nothing";
}

TEST_F(WholeGameTest, ADeclinedPaymentBringsTheOfferBackWithTheSameScore) {
    StartGame(/*autoApproval=*/false);
    AnswerPagesWith(ApproveTransfers("decline"));
    auto tour = Tour();
    // A declined payment is an outcome the tour records, not a failure of the tour, so RunTour
    // still has to succeed.
    ASSERT_TRUE(RunTour(*tour)) << ballByBall_.str();
    EXPECT_TRUE(tour->paymentFailed()) << tour->ReportJson();
    EXPECT_FALSE(tour->paid());
    ASSERT_EQ(tour->innings().size(), 1u) << "no continued innings";
    EXPECT_TRUE(Transfers().empty());
    // The full starting balance: declining must not cost the guest anything.
    EXPECT_EQ(Services().GuestAccount().value("zindles", 0), 500);
    EXPECT_FALSE(Velloran::VexaBridge::IsContinuedGame());
    // The offer came back with the innings' score, and the player was told why.
    EXPECT_EQ(Popup("GameOver").GetLabel(1)->text(), std::to_string(tour->innings()[0].total));
    // Searches for the message inside the label, so other text around it does not matter.
    EXPECT_NE(Popup("Notification").GetLabel(1)->text().find("Zindles Transaction fail"), std::string::npos);
}

TEST_F(WholeGameTest, WithAutoApprovalTheExtraLifeNeedsNoPage) {
    StartGame(/*autoApproval=*/true);
    auto tour = Tour();
    ASSERT_TRUE(RunTour(*tour)) << ballByBall_.str();
    EXPECT_TRUE(tour->paid());
    EXPECT_EQ(Transfers().size(), 1u);
    // Other pages may still open; only the approval page, known by "/requests/" in its address, is
    // ruled out.
    for (const std::string& p : PagesOpened()) EXPECT_EQ(p.find("/requests/"), std::string::npos) << p;
}

TEST_F(WholeGameTest, SigningInThroughTheWebViewShowsTheUsersNameAndBalance) {
    StartGame(true);
    RunUntilSignedIn();
    Run(30);
    EXPECT_EQ(Menus().usernameText->text(), "Guest");
    EXPECT_TRUE(ViewVisible("Account"));
    AnswerPagesWith(SignInOnAuthorizationPage(kAda));
    // Empties the event history so that the "OnLogin" looked for below can only come from the
    // press that follows.
    engine::ui::Navigation::ClearHistory();
    Press(Menus().loginButton);
    // Waits for the user's own 1000. Waiting for just any balance could be satisfied by the 500
    // the guest had on show.
    ASSERT_TRUE(RunUntil([] { return Menus().balanceText->text() == "1000"; }));
    EXPECT_EQ(Menus().usernameText->text(), Velloran::VexaBridge::CurrentUser()->displayName);
    EXPECT_FALSE(Velloran::VexaBridge::IsGuest());
    const auto& events = engine::ui::Navigation::History();
    EXPECT_NE(std::find(events.begin(), events.end(), "OnLogin"), events.end());
    Run(30);
    EXPECT_TRUE(ViewVisible("Account"));
    EXPECT_FALSE(Menus().signUpButton->sceneObject().IsActive()) << "a user has nothing to sign up for";
}

TEST_F(WholeGameTest, AGuestSignsUpOnTheGuestPageAndKeepsTheirZindles) {
    StartGame(true);
    RunUntilSignedIn();
    // Noted before the sign-up, because afterwards it is compared with the address of the new
    // user's account.
    const std::string address = Services().GuestAccount().value("address", "");
    AnswerPagesWith(SignUpOnGuestPage("Grace Hopper", "grace@demo.test", "a-long-password"));
    Press(Menus().signUpButton);
    ASSERT_TRUE(RunUntil([] { return Menus().usernameText->text() == "Grace Hopper"; }));
    // The guest already had 500, so this means something only after the name has changed: the
    // balance must survive the switch of account.
    ASSERT_TRUE(RunUntil([] { return Menus().balanceText->text() == "500"; }));
    EXPECT_FALSE(Velloran::VexaBridge::IsGuest());
    const nlohmann::json account = Services().AccountOf("grace@demo.test");
    EXPECT_EQ(account.value("address", ""), address) << "the guest's wallet became the user's";
    // The default is true, so an account without the field fails the check instead of passing as a
    // user's.
    EXPECT_FALSE(account.value("isGuest", true));
}

TEST_F(WholeGameTest, AGuestIsAskedBeforeLoggingOutAndLosesTheSessionOnlyWhenConfirming) {
    StartGame(true);
    RunUntilSignedIn();
    Run(30);
    Press(Menus().logoutButton);
    ASSERT_TRUE(RunUntil([] { return PopupVisible("YesAndNo"); }));
    // The same popup object serves both questions in this test, so the reference is used again
    // after the first one has closed.
    engine::ui::UIPopup& question = Popup("YesAndNo");
    EXPECT_EQ(question.GetLabel(0)->text(), "Guest Mode");
    EXPECT_EQ(question.GetLabel(1)->text(), "You will lose all your Zindles, when you logout. Proceed?");

    Press(question.GetButton(1));  // Cancel
    // Runs on before checking, so that a logout which took effect a little later would still be
    // caught.
    Run(30);
    EXPECT_FALSE(PopupVisible("YesAndNo"));
    EXPECT_TRUE(ZindlesSDK::Zindles::Instance->IsAuthorized());
    EXPECT_TRUE(ViewVisible("Account"));

    Press(Menus().logoutButton);
    ASSERT_TRUE(RunUntil([] { return PopupVisible("YesAndNo"); }));
    Press(question.GetButton(0));  // Logout
    ASSERT_TRUE(RunUntil([] { return ViewVisible("SignedOut"); }));
    EXPECT_FALSE(ZindlesSDK::Zindles::Instance->IsAuthorized());
    EXPECT_FALSE(ViewVisible("Account"));
    EXPECT_FALSE(PopupVisible("YesAndNo"));
    // Nothing of the previous player stays on the panel.
    EXPECT_EQ(Menus().usernameText->text(), "");
    EXPECT_EQ(Menus().balanceText->text(), "");
    // Playing as a guest again makes a new guest account.
    Press(Menus().guestLoginButton);
    ASSERT_TRUE(RunUntil([] { return ViewVisible("Account"); }));
    // The logout does not remove the first guest from the service: one account from the start plus
    // one from this press makes two.
    EXPECT_EQ(Services().GuestAccountCount(), 2);
}

TEST_F(WholeGameTest, AStrayLinkHandedToTheRunningGameChangesNothing) {
    StartGame(true);
    RunUntilSignedIn();
    ASSERT_TRUE(RunUntil([] { return Menus().balanceText->text() == "500"; }));
    // Kept to compare with the token after the links, since a new guest session would look the
    // same on the menu.
    const std::string guest = engine::SecretStore::Get(ZindlesSDK::Constants::GUEST_TOKEN_KEY);
    // "bastrow <scheme>://?code=..." from a second start, and a forged payment result.
    for (const char* query : {"?code=stray-code-1234", "?requestId=r1&txId=0xforged", "?cancel=true"})
        ZindlesSDK::LaunchUrlChannel::Deliver(ZindlesSDK::Zindles::URL_SCHEME() + query);
    // Lets the game run after the deliveries; checking at once could pass before a link had any
    // effect.
    Run(60);
    EXPECT_EQ(engine::SecretStore::Get(ZindlesSDK::Constants::GUEST_TOKEN_KEY), guest);
    EXPECT_EQ(engine::SecretStore::Get(ZindlesSDK::Constants::REFRESH_TOKEN_KEY), "");
    EXPECT_TRUE(Velloran::VexaBridge::IsGuest());
    EXPECT_EQ(Menus().usernameText->text(), "Guest");
    EXPECT_EQ(Menus().balanceText->text(), "500");
    EXPECT_FALSE(Velloran::VexaBridge::IsContinuedGame());
}

TEST_F(WholeGameTest, LosingFocusDuringAnInningsPausesIt) {
    StartGame(true);
    RunUntilSignedIn();
    Run(30);
    Press(Menus().playButton);
    ASSERT_TRUE(RunUntil([] { return engine::SceneManager::GetActiveScene().name() == "Game"; }));
    Run(10);
    engine::SceneObject* panel = nullptr;
    // Searches the full object list by name, because the panel is still inactive at this point.
    for (engine::SceneObject* g : engine::SceneManager::GetActiveScene().GetAllSceneObjects())
        if (g->name() == "PausePanel") panel = g;
    ASSERT_NE(panel, nullptr);
    // While the batsman is chosen nothing moves, and nothing covers the choice.
    engine::Application::SetFocused(false);
    EXPECT_FALSE(panel->IsActive());
    engine::Application::SetFocused(true);
    ASSERT_NE(Velloran::Bastrow::CharacterSelectionPanel::Instance, nullptr);
    // Ends the choice of batsman, so the next loss of focus falls within play and must pause it.
    Velloran::Bastrow::CharacterSelectionPanel::Instance->SelectPlayer(0);
    Run(10);
    engine::Application::SetFocused(false);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0);
    EXPECT_TRUE(panel->IsActive());
    engine::Application::SetFocused(true);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0)
        << "coming back leaves the game paused until the player resumes";
}

}  // namespace

// The sample account screen against the local services: its control groups per sign-in state
// and what each wallet operation writes to its on-screen log.
#include <gtest/gtest.h>

#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "net/Json.h"
#include "wallet/ExampleUI.h"
#include "wallet/WalletExampleScene.h"
#include "wallet/support/WalletFixture.h"

using namespace ZindlesSDK;
using wallettest::DevServices;

namespace {

// The whole log of a screen opened while signed out. Comparing against all of it, not just its
// end, also proves that nothing was appended.
constexpr const char* kFreshLog = "Zindles SDK example\nUnauthorized";

class ExampleUITest : public wallettest::WalletFixture {
protected:
    // The order matters: the client is created once the services are in use, and the screen is
    // built once there is a client. The last frame lets the screen run its start step, so every
    // test begins with the log and the control groups already set.
    void SetUp() override {
        WalletFixture::SetUp();
        UseServices();
        CreateClient();
        ui = BuildWalletExampleScene();
        Frame();  // Start
    }

    // Presses the screen's button with this label, as the player would: greyed ones do nothing.
    void Press(const std::string& label) {
        // Buttons are found by the name of their scene object, and the first match is pressed. The
        // search covers the whole scene, so a screen left over from before could supply the wrong
        // button.
        for (auto* b : engine::FindAll<engine::ui::Button>(true))
            if (b->sceneObject().name() == label) return b->Press();
        // FAIL only returns from this helper. The calling test is marked failed but carries on
        // with its next line.
        FAIL() << "no button " << label;
    }
    std::string Console() const { return ui->debugConsole->text(); }
    // What was appended after the log as it was.
    std::string AddedSince(const std::string& before) const {
        const std::string now = Console();
        // The log is expected to grow only at its end. If the old text is no longer its beginning,
        // this marker is returned, which matches no expected entry and so fails the caller's
        // comparison.
        if (now.rfind(before, 0) != 0) return "<log rewritten>";
        return now.substr(before.size());
    }
    // Frames until the on-screen log grows.
    std::string NextEntry() {
        // The snapshot is taken on entry, so call this straight after the press. An entry already
        // in the log by then counts as old text, and the wait would run out.
        const std::string before = Console();
        EXPECT_TRUE(RunUntil([&] { return Console() != before; })) << "nothing was appended";
        return AddedSince(before);
    }

    struct Look {
        bool interactable;
        float alpha;
        bool operator==(const Look&) const = default;
    };
    static Look Of(const std::vector<engine::ui::CanvasGroup*>& groups) {
        // The first group stands for its whole list. An empty list makes at(0) throw instead of
        // passing unnoticed.
        return {groups.at(0)->interactable(), groups.at(0)->alpha()};
    }
    void ExpectLooks(Look signedIn, Look signedOut, Look guest) {
        EXPECT_EQ(Of(ui->authorizedOnlyUI), signedIn);
        EXPECT_EQ(Of(ui->unAuthorizedOnlyUI), signedOut);
        EXPECT_EQ(Of(ui->authorizedGuestOnlyUI), guest);
    }
    static constexpr Look kOn{true, 1.0f};
    // Greyed means dimmed and not interactable, but still visible.
    static constexpr Look kOff{false, 0.4f};

    void SignInGuestOnScreen() {
        Press("Authorize guest");
        ASSERT_EQ(NextEntry(), "\n\nOnAuthorizationSuccess");
    }
    // The JSON detail of an entry that starts with label.
    static nlohmann::json Detail(const std::string& entry, const std::string& label) {
        EXPECT_EQ(entry.rfind("\n\n" + label, 0), 0u) << entry;
        // The 2 counts the newlines ahead of the label: for "User loaded: ", 13 characters long,
        // the JSON starts at offset 15. std::min keeps substr from throwing when the entry is
        // shorter than that, as after a wait that ran out.
        auto parsed = net::ParseJson(entry.substr(std::min(entry.size(), 2 + label.size())));
        EXPECT_TRUE(parsed) << entry;
        // A failed parse gives a null value, so the caller's comparisons fail without reading an
        // empty result.
        return parsed ? *parsed : nlohmann::json();
    }

    ExampleUI* ui = nullptr;
};

TEST_F(ExampleUITest, AFreshStartShowsTheSignedOutLook) {
    EXPECT_EQ(Console(), kFreshLog);
    ExpectLooks(kOff, kOn, kOff);
    // Greyed controls do nothing.
    Press("User details");
    Press("Sign up");
    // Lets any request or page that a press had started show up before the checks that there are
    // none.
    Settle();
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(pagesOpened.empty());
    EXPECT_EQ(Console(), kFreshLog);
}

TEST_F(ExampleUITest, AGuestSignInOpensTheSignedInAndGuestGroups) {
    SignInGuestOnScreen();
    ExpectLooks(kOn, kOff, kOn);
    EXPECT_TRUE(log.Contains("OnAuthorizationSuccess"));
    EXPECT_TRUE(Z().session->IsGuestSession());
}

TEST_F(ExampleUITest, AUserSignInLeavesTheGuestGroupGreyed) {
    onPage = [this](const std::string& url) -> std::optional<std::string> {
        return Browser().ApproveAuthorization(url, DevServices::kAda);
    };
    Press("Authorize");
    EXPECT_EQ(NextEntry(), "\n\nOnAuthorizationSuccess");
    ExpectLooks(kOn, kOff, kOff);
}

TEST_F(ExampleUITest, SigningUpTurnsTheGuestIntoAUser) {
    SignInGuestOnScreen();
    onPage = [this](const std::string& url) -> std::optional<std::string> {
        return Browser().SignUpGuest(url, "Example Guest", "example-guest@example.test");
    };
    Press("Sign up");
    EXPECT_EQ(NextEntry(), "\n\nOnAuthorizationSuccess");
    ExpectLooks(kOn, kOff, kOff);
    EXPECT_FALSE(Z().session->IsGuestSession());
}

TEST_F(ExampleUITest, DeauthorizingRestoresTheSignedOutLookAtOnceAndLogsNothingOnScreen) {
    SignInGuestOnScreen();
    const std::string before = Console();
    Press("Deauthorize");
    // No frame runs between the press and this check, so the look has to change within the press
    // itself.
    ExpectLooks(kOff, kOn, kOff);
    EXPECT_EQ(Console(), before);
    EXPECT_FALSE(Z().IsAuthorized());
}

TEST_F(ExampleUITest, SessionsBegunOrEndedElsewhereAreFollowed) {
    // The game's bridge signs a guest in while the screen is open.
    wallettest::Answers guest;
    Z().AuthorizeGuest(guest.Success(), guest.Failure());
    ExpectOneAnswer(guest);
    ASSERT_EQ(guest.successes, 1) << guest.error;
    // Turns the check interval into frames at 60 a second and adds two, so the screen's next look
    // at the session falls inside the wait. An interval of half a second would give 32 frames.
    Frames(static_cast<long>(ExampleUI::kCheckSeconds * 60) + 2);
    ExpectLooks(kOn, kOff, kOn);
    EXPECT_EQ(Console(), kFreshLog) << "only the look follows; the log is the screen's own";

    // A screen opened while the guest is signed in says so from the start.
    engine::Destroy(&ui->sceneObject());
    // Lets the old screen go before the new one is built, so that only one set of buttons and
    // groups exists.
    Frame();
    ui = BuildWalletExampleScene();
    Frame();
    EXPECT_EQ(Console(), "Zindles SDK example\nAuthorized as a guest");
    ExpectLooks(kOn, kOff, kOn);

    Z().Deauthorize();
    Frames(static_cast<long>(ExampleUI::kCheckSeconds * 60) + 2);
    ExpectLooks(kOff, kOn, kOff);
}

TEST_F(ExampleUITest, AFailedSignInIsShownAndLogged) {
    Services().AddFault("/v1/new-guest", "status", 503);
    Press("Authorize guest");
    EXPECT_EQ(NextEntry(), "\n\nOnAuthorizationFailed: 503 Service Unavailable");
    ExpectLooks(kOff, kOn, kOff);
    EXPECT_TRUE(log.Contains("OnAuthorizationFailed: 503 Service Unavailable"));
}

TEST_F(ExampleUITest, QueriesShowTheirResultsAsIndentedJson) {
    SignInGuestOnScreen();

    Press("User details");
    std::string entry = NextEntry();
    nlohmann::json user = Detail(entry, "User loaded: ");
    ASSERT_NE(Z().CurrentUser(), nullptr);
    EXPECT_EQ(user["userId"], Z().CurrentUser()->userId);
    EXPECT_EQ(user["emailVerified"], Z().CurrentUser()->emailVerified);
    // Pins the layout as well as the content: a two-space indent with userId as the first member.
    EXPECT_NE(entry.find("{\n  \"userId\": \""), std::string::npos) << entry;
    EXPECT_TRUE(log.Contains("User loaded"));

    Press("Accounts");
    nlohmann::json accounts = Detail(NextEntry(), "OnGetAccountsSuccess");
    ASSERT_TRUE(accounts.is_array());
    ASSERT_EQ(accounts.size(), Z().CurrentUser()->accounts.size());
    // A reference, not a copy: the balance and reward that the later presses load are read through
    // it, so it must keep pointing at the client's own account object.
    const auto& first = *Z().CurrentUser()->accounts.at(0);
    EXPECT_EQ(accounts[0]["address"], first.address);
    // No balance has been asked for yet. Indexing a missing member also yields null here, so this
    // holds whether the member is null or left out.
    EXPECT_EQ(accounts[0]["balance"], nullptr);
    EXPECT_TRUE(accounts[0]["created"].get<std::string>().ends_with("Z"));

    Press("First account balance");
    nlohmann::json balance = Detail(NextEntry(), "OnGetAccountBalanceSuccess");
    // The result has to be stored on the account too, not just printed, since the screen's figures
    // are compared with the client's.
    ASSERT_NE(first.balance, nullptr);
    EXPECT_EQ(balance["zindles"], first.balance->zindles);
    EXPECT_EQ(balance["formattedZindles"], first.balance->formattedZindles);

    Press("Account reward");
    nlohmann::json reward = Detail(NextEntry(), "OnGetAccountRewardSuccess");
    ASSERT_NE(first.reward, nullptr);
    EXPECT_EQ(reward["rewardAmount"], first.reward->rewardAmount);
    ExpectLooks(kOn, kOff, kOn);
}

TEST_F(ExampleUITest, FailedQueriesAreShownWithTheirErrors) {
    SignInGuestOnScreen();
    // Each query fails on its attempt and on its retry after the refresh.
    Services().AddFault("/v1/me", "status", 500, 2);
    Press("User details");
    EXPECT_EQ(NextEntry(), "\n\nCannot load the user details:: 500 Internal Server Error");
    EXPECT_TRUE(log.Contains("Cannot load the user details: 500 Internal Server Error"));

    Services().AddFault("/v1/accounts", "status", 500, 2);
    Press("Accounts");
    EXPECT_EQ(NextEntry(), "\n\nOnGetAccountsFailed: 500 Internal Server Error");
    ExpectLooks(kOn, kOff, kOn);
}

TEST_F(ExampleUITest, AnAwardIsOnlyLoggedAndAFailedOneIsShown) {
    SignInGuestOnScreen();
    const std::string before = Console();
    Press("Award 10 Zindles");
    // Waits on the log because a successful award adds nothing on screen, where NextEntry would
    // wait in vain.
    ASSERT_TRUE(RunUntil([&] { return log.Contains("Zindles awarded: "); }));
    // Gives a late on-screen entry time to appear before the log is compared.
    Settle();
    EXPECT_EQ(Console(), before);

    Services().AddFault("/v1/accounts/" + Services().Config("wallet.game_address") + "/transfer", "status",
                        500);
    Press("Award 10 Zindles");
    const std::string entry = NextEntry();
    // Only the beginning is compared, so the entry may carry more text after the status.
    EXPECT_EQ(entry.rfind("\n\nOnAwardZindlesFailed: 500 Internal Server Error", 0), 0u) << entry;
}

TEST_F(ExampleUITest, ATransferApprovedOnItsPageShowsTheHash) {
    SignInGuestOnScreen();
    ui->tokensInput->SetText("7");
    ui->descriptionInput->SetText("Example payment");
    onPage = [this](const std::string& url) -> std::optional<std::string> {
        // Returning nothing leaves pages other than payment pages unanswered.
        if (url.find("/requests/") == std::string::npos) return std::nullopt;
        return Browser().OnTransferPage(url, "approve");
    };
    Press("Transfer");
    const std::string entry = NextEntry();
    const std::string label = "\n\nTransfer successful, transactionHash: ";
    ASSERT_EQ(entry.rfind(label, 0), 0u) << entry;
    // The hash is not known in advance, so the test only asks that something follows the label.
    EXPECT_GT(entry.size(), label.size());
    EXPECT_TRUE(log.Contains("ButtonTransferTapped"));
    auto created = SentTo("/v1/requests");
    ASSERT_EQ(created.size(), 1u);
    // Matching the raw text fixes the member order and shows that the typed "7" is sent as a
    // number, without quotes.
    EXPECT_EQ(created[0].body->rfind("{\"tokens\":7,\"description\":\"Example payment\"", 0), 0u)
        << *created[0].body;
}

TEST_F(ExampleUITest, ADeclinedTransferIsShownAndLoggedAsAnError) {
    SignInGuestOnScreen();
    onPage = [this](const std::string& url) -> std::optional<std::string> {
        if (url.find("/requests/") == std::string::npos) return std::nullopt;
        return Browser().OnTransferPage(url, "decline");
    };
    // Nothing is typed first, so the transfer uses whatever the scene put in the input fields.
    Press("Transfer");
    const std::string entry = NextEntry();
    const std::string label = "\n\nOnTransactionFailed: ";
    ASSERT_EQ(entry.rfind(label, 0), 0u) << entry;
    // The wording of the refusal is left open; the log must hold the same text that the screen
    // shows after the label.
    EXPECT_TRUE(log.Contains(entry.substr(label.size())));
}

TEST_F(ExampleUITest, AnAmountThatIsNoInt32StartsNoTransfer) {
    SignInGuestOnScreen();
    const std::string before = Console();
    // An int32 runs from -2147483648 to 2147483647. The cases are no number at all, one above the
    // top, one below the bottom, and a value far outside the range.
    for (const char* amount : {"", "2147483648", "-2147483649", "99999999999999"}) {
        SCOPED_TRACE(amount);
        ui->tokensInput->SetText(amount);
        // Cleared each round, so the line checked below must come from this press and not from an
        // earlier one.
        log.Clear();
        Press("Transfer");
        EXPECT_TRUE(log.Contains("ButtonTransferTapped"));
    }
    // Any request started by the four presses gets time to go out before the checks that none did.
    Settle();
    EXPECT_TRUE(SentTo("/v1/requests").empty());
    EXPECT_TRUE(SentTo("/v1/requests/autoApprove").empty());
    EXPECT_EQ(Console(), before);
}

TEST_F(ExampleUITest, CallbacksThatArriveAfterTheScreenIsGoneAreDropped) {
    // No frame runs after this press, so the sign-in is still under way when the screen is
    // destroyed.
    Press("Authorize guest");
    engine::Destroy(&ui->sceneObject());
    // The frame ends here, before the next one could pump in the reply: the screen is gone
    // before anything can answer.
    engine::World::Get().EndOfFrame();
    // The screen object is gone, so the pointer is cleared rather than left dangling.
    ui = nullptr;
    Settle();
    // The sign-in itself still completes in the client; only the screen's callback, which would
    // have logged the success, is dropped.
    EXPECT_TRUE(Z().IsAuthorized());
    EXPECT_FALSE(log.Contains("OnAuthorizationSuccess"));
}

}  // namespace

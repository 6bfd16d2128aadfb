// Game over and the continue paid with Zindles, against the wallet stand-in's ledger.
#include "BridgeFixture.h"
#include "engine/Log.h"
#include "wallet/TransferAPIRequest.h"
#include "wallet/Zindles.h"
#include "wallet/ZindlesWebView.h"
#include "webview/WebView.h"

namespace bridgetest {
namespace {

using nlohmann::json;
using Velloran::VexaBridge;

// A test plays the player by calling pay_ and home_, the callbacks that the last OnGameOver event
// handed over, and reads the outcome from the counters and from the service. StartAsGuest must run
// first, since it stores the guest's address and subscribes to the event; then OfferGameOver must
// run before a button can be pressed.
class GameOverTest : public BridgeTest {
protected:
    // A guest signed in at start (500 Zindles), with the popup and the match's menu in place.
    VexaBridge* StartAsGuest(const BridgeSetup& setup = {}) {
        VexaBridge* bridge = StartGame(setup);
        RunStartSequenceToBalance();
        Settle();
        // GuestAccount fails the test unless exactly one guest exists, so the address is read only
        // once the sign-in has settled.
        guestAddress_ = Services().GuestAccount()["address"];
        // Each OnGameOver replaces the stored callbacks, so pay_ belongs to the latest offer,
        // including one that a failed payment brings back. The last callback is not kept.
        popupConnection_ = VexaBridge::OnGameOver.Subscribe(
            [this](const std::string&, bool used, const VexaBridge::GameCallback& home,
                   const VexaBridge::GameCallback& zindles, const VexaBridge::GameCallback&) {
                hasUsedSavedLife_ = used;
                home_ = home;
                pay_ = zindles;
            });
        return bridge;
    }

    // The match's menu: its continue-failed operation offers the game over again.
    void OfferGameOver(const std::string& score = "57") {
        // Both continue callbacks count into continues_, so a value of 1 means that just one of
        // them ran, once. The failure callback makes the same offer again, which refills pay_
        // through the event and lets a test pay a second time. It captures the score by value
        // because it runs after this call has returned.
        VexaBridge::StartGameOver(
            score, [this] { ++homes_; }, [this] { ++continues_; }, [this] { ++continues_; },
            [this, score] {
                ++failures_;
                OfferGameOver(score);
            });
    }

    // The guest's balance at the service, and the bridge's after a refresh.
    void SetGuestBalance(std::int64_t zindles, bool refresh = true) {
        // With refresh set to false only the service learns the new amount. The bridge keeps its
        // old one, which is how a test makes the two disagree.
        Services().SetBalance(guestAddress_, zindles);
        if (!refresh) return;
        VexaBridge::RefreshUserBalance();
        RunUntilEvent("OnBalanceUpdated:" + std::to_string(zindles));
    }

    // Payments from the guest's account to the game's.
    std::vector<json> Transfers() {
        std::vector<json> out;
        // Other kinds of ledger entry and other senders are skipped, so the size of the result is
        // the number of times this guest has paid.
        for (const json& e : Services().LedgerEntries())
            if (e.value("kind", "") == "transfer" && e.value("from", "") == guestAddress_) out.push_back(e);
        return out;
    }

    // Asks the service rather than the bridge, so a test can tell money that really moved from an
    // amount that is merely displayed.
    std::int64_t ServiceBalance() {
        for (const json& a : Services().Accounts())
            if (a.value("address", "") == guestAddress_) return a["zindles"].get<std::int64_t>();
        ADD_FAILURE() << "no guest account";
        return -1;
    }

    // The Settle after the wait leaves time for a late or doubled callback to reach the counters
    // before a test checks them.
    void RunUntilPaymentSettles(VexaBridge* bridge) {
        RunUntil([&] { return !bridge->IsPaymentInFlight(); });
        Settle();
    }

    // Set by StartAsGuest; SetGuestBalance, Transfers and ServiceBalance all look the account up
    // by it.
    std::string guestAddress_;
    engine::Connection popupConnection_;
    // Filled by the OnGameOver subscriber, so neither may be called before the first offer.
    VexaBridge::GameCallback home_, pay_;
    bool hasUsedSavedLife_ = false;
    int homes_ = 0;
    int continues_ = 0;
    int failures_ = 0;
};

// The button and the payment have separate expectations because they differ at exactly 100:
// CanUseZindlesForLife gives false there, while the payment goes through.
struct BalanceCase {
    const char* name;
    std::int64_t balance;
    bool canUse;  // the popup's pay button
    bool paid;
};
// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of its raw bytes.
void PrintTo(const BalanceCase& c, std::ostream* os) {
    *os << c.name;
}

class PriceTest : public GameOverTest, public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(PriceTest, TheBalanceDecidesTheButtonAndThePayment) {
    const BalanceCase& c = GetParam();
    VexaBridge* bridge = StartAsGuest();
    SetGuestBalance(c.balance);
    EXPECT_EQ(VexaBridge::CanUseZindlesForLife(), c.canUse);

    OfferGameOver();
    // Drops the first offer's event, so an OnGameOver found below can only come from the refused
    // payment.
    events_->Clear();
    // Calls the callback whatever the button's state, which is what lets the case of 100 be paid
    // although canUse is false.
    pay_();
    RunUntilPaymentSettles(bridge);

    EXPECT_EQ(continues_, c.paid ? 1 : 0);
    EXPECT_EQ(failures_, c.paid ? 0 : 1);
    EXPECT_EQ(VexaBridge::IsContinuedGame(), c.paid);
    EXPECT_EQ(Transfers().size(), c.paid ? 1u : 0u);
    // The price is 100: a balance of 101 ends at 1 and 100 ends at 0, while a refused 99 stays 99.
    EXPECT_EQ(ServiceBalance(), c.paid ? c.balance - 100 : c.balance);
    if (!c.paid) {
        // The order matters: the error message comes first, then the offer with its score
        // unchanged and false, as no life was used.
        EXPECT_EQ(Events({"OnMessageUpdate", "OnGameOver"}),
                  (std::vector<std::string>{"OnMessageUpdate:Insufficient Zindles (error)",
                                            "OnGameOver:57,false"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Balances, PriceTest,
                         ::testing::Values(BalanceCase{"OneBelowThePrice", 99, false, false},
                                           BalanceCase{"EqualToThePrice", 100, false, true},
                                           BalanceCase{"AboveThePrice", 101, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameOverTest, ASuccessfulPaymentContinuesOnceUntilHome) {
    VexaBridge* bridge = StartAsGuest();
    engine::LogCapture log;
    OfferGameOver("57");
    pay_();
    RunUntilPaymentSettles(bridge);

    EXPECT_EQ(continues_, 1);
    EXPECT_EQ(failures_, 0);
    EXPECT_TRUE(VexaBridge::IsContinuedGame());
    EXPECT_TRUE(log.Contains("Paid zindles successfully: "));
    const auto transfers = Transfers();
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0]["amount"], 100);
    // The guest started with 500, so one payment of 100 leaves 400.
    EXPECT_EQ(ServiceBalance(), 400);
    // The settled payment refreshes the bridge's balance; the pay button trusts no stale amount.
    EXPECT_EQ(VexaBridge::Balance(), 400);

    // The continued innings ends: the offer says a life has been used.
    OfferGameOver("80");
    EXPECT_TRUE(hasUsedSavedLife_);
    // Going home ends the continued game, which is why the next offer reports an unused life
    // again.
    home_();
    EXPECT_EQ(homes_, 1);
    EXPECT_FALSE(VexaBridge::IsContinuedGame());
    OfferGameOver("3");
    EXPECT_FALSE(hasUsedSavedLife_);
}

// Each value breaks the transfer at another point: the service finds too little money, the
// approval call fails, or the player closes the approval page.
enum class Failure { FundsMovedAway, ApprovalFails, PageClosed };

// PageClosed needs autoApproval to be false, because the test has to have an approval page that it
// can close.
struct FailureCase {
    const char* name;
    Failure failure;
    bool autoApproval;
    const char* error;  // what the wallet reports
};
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class TransferFailureTest : public GameOverTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(TransferFailureTest, AFailedOrCancelledTransferBringsTheOfferBack) {
    const FailureCase& c = GetParam();
    VexaBridge* bridge = StartAsGuest(c.autoApproval ? BridgeSetup{} : BridgeSetup::UserApproved());
    if (c.failure == Failure::FundsMovedAway) SetGuestBalance(50, false);  // the bridge still believes in 500
    // Failing every time it is asked: the outcome is never found out, and the payment fails.
    if (c.failure == Failure::ApprovalFails)
        Services().AddFault(
            {{"route", "/v1/requests/*/autoApprove"}, {"kind", "status"}, {"status", 500}, {"count", 10}});
    // Read after the balance change above, so it is 50 when the funds were moved away and 500 in
    // the other cases.
    const std::int64_t before = ServiceBalance();

    OfferGameOver("57");
    events_->Clear();
    pay_();
    if (c.failure == Failure::PageClosed) {
        // The page opens some time after the press. The assertion that follows stops the test if
        // it never did, before the pointer is used.
        RunUntil([] { return OpenPage() != nullptr; });
        ASSERT_NE(OpenPage(), nullptr);
        OpenPage()->view()->RequestClose();
    }
    RunUntilPaymentSettles(bridge);

    EXPECT_EQ(failures_, 1);
    EXPECT_EQ(continues_, 0);
    EXPECT_FALSE(VexaBridge::IsContinuedGame());
    EXPECT_EQ(Events({"OnMessageUpdate", "OnGameOver"}),
              (std::vector<std::string>{
                  std::string("OnMessageUpdate:Zindles Transaction fail: ") + c.error + " (error)",
                  "OnGameOver:57,false"}));
    EXPECT_TRUE(Transfers().empty());
    EXPECT_EQ(ServiceBalance(), before);

    // The offer is back, and paying again works.
    Services().ClearFaults();
    // Moves both sides to 500, since FundsMovedAway left 50 at the service and 500 in the bridge.
    SetGuestBalance(500);
    // This matters when the second payment opens a page: an address containing /requests/ is
    // approved by posting its form, and other pages get no answer from here.
    AnswerPagesWith([this](const std::string& url) -> std::optional<std::string> {
        if (url.find("/requests/") == std::string::npos) return std::nullopt;
        return Services().SubmitPage(url, "action=approve");
    });
    // This is the callback of the renewed offer, set when the failure callback called
    // OfferGameOver again.
    pay_();
    RunUntilPaymentSettles(bridge);
    EXPECT_EQ(continues_, 1);
    EXPECT_EQ(failures_, 1);
    EXPECT_TRUE(VexaBridge::IsContinuedGame());
    EXPECT_EQ(Transfers().size(), 1u);
    EXPECT_EQ(ServiceBalance(), 400);
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, TransferFailureTest,
    ::testing::Values(FailureCase{"RefusedForWantOfFunds", Failure::FundsMovedAway, true,
                                  "Not enough Zindles: the account holds 50, the transfer needs 100."},
                      FailureCase{"ApprovalFails", Failure::ApprovalFails, true, "500 Internal Server Error"},
                      FailureCase{"PageClosed", Failure::PageClosed, false, "User canceled"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameOverTest, PressesWhileAPaymentIsUnderWayStartNothing) {
    VexaBridge* bridge = StartAsGuest();
    // The approval answers late, so the payment stays in flight for a while.
    Services().AddFault({{"route", "/v1/requests/*/autoApprove"}, {"kind", "delay"}, {"delayMs", 800}});
    OfferGameOver();
    pay_();
    pay_();
    // Proves that the first payment is still open, so the presses that follow do fall inside it.
    ASSERT_TRUE(bridge->IsPaymentInFlight());
    for (int i = 0; i < 20; ++i) {
        Frame();
        pay_();
    }
    RunUntilPaymentSettles(bridge);
    // Pressed again after the success, on the same offer: nothing either.
    pay_();
    Settle();

    EXPECT_EQ(continues_, 1);
    EXPECT_EQ(failures_, 0);
    EXPECT_EQ(Transfers().size(), 1u);
    EXPECT_EQ(ServiceBalance(), 400);
    ASSERT_NE(ZindlesSDK::Zindles::Instance, nullptr);
    // One request in the wallet's list shows that the extra presses never reached the wallet,
    // rather than being turned down by the service.
    EXPECT_EQ(ZindlesSDK::Zindles::Instance->currentTransferAPIRequests.size(), 1u);
}

TEST_F(GameOverTest, PressesWhileTheApprovalPageIsOpenOpenNoSecondPage) {
    VexaBridge* bridge = StartAsGuest(BridgeSetup::UserApproved());
    OfferGameOver();
    pay_();
    RunUntil([] { return OpenPage() != nullptr; });
    for (int i = 0; i < 10; ++i) {
        pay_();
        Frame();
    }
    EXPECT_EQ(engine::FindAll<ZindlesSDK::ZindlesWebView>().size(), 1u);
    ASSERT_TRUE(bridge->IsPaymentInFlight());

    // The user approves on the page.
    ZindlesSDK::ZindlesWebView* page = OpenPage();
    ASSERT_NE(page, nullptr);
    const std::string url = page->view()->CurrentUrl();
    // The form is posted outside the page, and the redirect it yields is kept. The page then loads
    // its address again and is given that redirect as its answer, so the answer must be registered
    // before Load.
    std::optional<std::string> back = Services().SubmitPage(url, "action=approve");
    ASSERT_TRUE(back.has_value());
    AnswerPagesWith([back](const std::string&) { return back; });
    page->view()->Load(url);
    RunUntilPaymentSettles(bridge);

    EXPECT_EQ(continues_, 1);
    EXPECT_EQ(failures_, 0);
    EXPECT_TRUE(VexaBridge::IsContinuedGame());
    EXPECT_EQ(Transfers().size(), 1u);
    EXPECT_EQ(ServiceBalance(), 400);
}

TEST_F(GameOverTest, ALateSecondReportOfAPaymentIsIgnored) {
    VexaBridge* bridge = StartAsGuest();
    OfferGameOver();
    pay_();
    RunUntilPaymentSettles(bridge);
    ASSERT_EQ(continues_, 1);

    // An auto-approved request stays in the wallet's list; report it again, both ways.
    ASSERT_EQ(ZindlesSDK::Zindles::Instance->currentTransferAPIRequests.size(), 1u);
    const auto request = ZindlesSDK::Zindles::Instance->currentTransferAPIRequests.front();
    events_->Clear();
    // The failure must not bring the offer back after a success, and the second success must not
    // continue the game twice.
    request->failedDelegate("User canceled");
    request->successDelegate("0xagain");
    Settle();

    EXPECT_EQ(continues_, 1);
    EXPECT_EQ(failures_, 0);
    EXPECT_TRUE(VexaBridge::IsContinuedGame());
    EXPECT_TRUE(events_->Entries().empty());
    EXPECT_EQ(Transfers().size(), 1u);
}

TEST_F(GameOverTest, ANewGameOverCanBePaidForAgain) {
    VexaBridge* bridge = StartAsGuest();
    OfferGameOver("10");
    pay_();
    RunUntilPaymentSettles(bridge);
    // The continued innings ends: a second life may be bought; only the popup stands in the way.
    OfferGameOver("20");
    pay_();
    RunUntilPaymentSettles(bridge);
    // Two payments of 100 out of 500 leave 300, one for each offer.
    EXPECT_EQ(continues_, 2);
    EXPECT_EQ(Transfers().size(), 2u);
    EXPECT_EQ(ServiceBalance(), 300);
}

}  // namespace
}  // namespace bridgetest

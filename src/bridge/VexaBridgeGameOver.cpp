// The game-over offer and the continue paid for with Zindles.
#include "bridge/VexaBridge.h"
#include "engine/Log.h"
#include "wallet/TransferAPIRequest.h"
#include "wallet/Zindles.h"

namespace Velloran {

namespace {

using engine::Log;
using ZindlesSDK::TransferAPIRequest;
using ZindlesSDK::Zindles;

}  // namespace

// One payment for an extra life, from the transfer request until its single outcome.
struct VexaBridge::Payment {
    std::uint64_t offer = 0;  // the game-over it pays for
    GameCallback onSuccess;   // the continue captured when the payment started
    // Set by whichever transfer answer comes first; any later answer sees it and does nothing.
    bool settled = false;
};

// With no bridge instance the four callbacks are dropped and none of them runs, so the caller gets
// no signal beyond the log line.
void VexaBridge::StartGameOver(const std::string& score, GameCallback onHomeCallback,
                               GameCallback onContinueWithZindles, GameCallback onContinueWithAds,
                               GameCallback onContinueFailed) {
    if (!_instance) {
        Log::Warning("No bridge in this run; the game-over offer is not shown");
        return;
    }
    _instance->ShowGameOver(score, std::move(onHomeCallback), std::move(onContinueWithZindles),
                            std::move(onContinueWithAds), std::move(onContinueFailed));
}

void VexaBridge::ShowGameOver(const std::string& score, GameCallback onHome, GameCallback onContinueZindles,
                              GameCallback onContinueAds, GameCallback onContinueFail) {
    // The number ties a payment to its game over. A transfer begun under offer 3 and confirmed
    // after offer 4 has opened still runs its own continue, but it does not mark offer 4 as paid.
    ++gameOverOffer_;
    offerPaid_ = false;
    if (OnGameOver.HasSubscribers()) {
        // Subscribers receive the bridge's own steps instead of the caller's callbacks, so a
        // continue has to pass through the payment or the advertisement before the game hears of
        // it.
        OnGameOver.Raise(score, isContinuedGame,
                         GameCallback(lifetime_.Guard([this] { HomeCallBackInternal(); })),
                         GameCallback(lifetime_.Guard([this] { ContineWithZindlesInternal(); })),
                         GameCallback(lifetime_.Guard([this] { ContineWithAdsInternal(); })));
    }
    onHomeCallback = std::move(onHome);
    onContinueWithZindles = std::move(onContinueZindles);
    onContinueWithAds = std::move(onContinueAds);
    onContinueFailed = std::move(onContinueFail);
}

void VexaBridge::HomeCallBackInternal() {
    Log::Info("Home has called back");
    // Going home ends the run, so the next game over is announced with its continue unused.
    isContinuedGame = false;
    // A copy is called because the callback may start another game over, which would overwrite the
    // stored member while it is still running. An empty callback is skipped.
    if (auto home = onHomeCallback) home();
}

void VexaBridge::ContineWithZindlesInternal() {
    Log::Info("Continue with Zindles");
    PayForExtraLife(onContinueWithZindles, lifetime_.Guard([this] { ContinueFailedInternal(); }));
}

void VexaBridge::ContineWithAdsInternal() {
    Log::Info("Start watching ad");
    if (!CanContinueWithAd() || !rewardedAdContinue.show) {
        LogMessage("No advertisement is available", true);
        ContinueFailedInternal();
        return;
    }
    rewardedAdContinue.show(GameCallback(lifetime_.Guard([this] { ContineWithAdSuccess(); })),
                            GameCallback(lifetime_.Guard([this] { ContinueFailedInternal(); })));
}

void VexaBridge::ContineWithAdSuccess() {
    // Set before the game proceeds, so that a game over raised from within the callback already
    // reports the continue as used.
    isContinuedGame = true;
    if (auto proceed = onContinueWithAds) proceed();
}

void VexaBridge::ContinueFailedInternal() {
    if (auto failed = onContinueFailed) failed();
}

// Takes one payment at a time and one per game over. The first two checks return without running
// any callback, because the earlier payment already decides the outcome. The balance and wallet
// checks end in the continue-failed callback instead, since no transfer was started that could
// report later.
void VexaBridge::PayForExtraLife(GameCallback onSuccess, GameCallback onFailure) {
    // Every failure ends in the stored continue-failed operation, which onFailure leads to as well.
    (void)onFailure;
    if (payment_) {
        Log::Warning("A payment for an extra life is under way; another one is not started");
        return;
    }
    if (offerPaid_) {
        Log::Warning("This game over has been paid for already; it is not paid again");
        return;
    }

    const std::int32_t price = priceForExtraLife;
    // A balance equal to the price is enough: with a price of 10, a balance of 10 goes on and 9 is
    // refused.
    if (balance < static_cast<std::int64_t>(price)) {
        LogMessage("Insufficient Zindles", true);
        ContinueFailedInternal();
        return;
    }
    Zindles* wallet = Zindles::Instance;
    if (!wallet) {
        LogMessage(std::string("Zindles Transaction fail: ") + "No wallet client in this run", true);
        ContinueFailedInternal();
        return;
    }

    auto payment = std::make_shared<Payment>();
    payment->offer = gameOverOffer_;
    // Kept with the payment, so a game over that replaces the stored callbacks meanwhile does not
    // change which continue this payment runs.
    payment->onSuccess = std::move(onSuccess);
    // Must be set before the transfer is created: a second press then finds it and stops, and an
    // answer that comes at once can clear it again.
    payment_ = payment;

    auto request = std::make_shared<TransferAPIRequest>(
        price, "Extra Life", lifetime_.Guard([this, payment](const std::string& hash) {
            if (payment->settled) return;
            SettlePayment(payment);
            Log::Info("Paid zindles successfully: " + hash);
            isContinuedGame = true;
            if (payment->offer == gameOverOffer_) offerPaid_ = true;
            if (auto proceed = payment->onSuccess) proceed();
        }),
        lifetime_.Guard([this, payment](const std::string& error) {
            if (payment->settled) return;
            // Settling comes before the failure callback, so the callback may already start a new
            // attempt without being turned away by the payment under way.
            SettlePayment(payment);
            LogMessage("Zindles Transaction fail: " + error, true);
            ContinueFailedInternal();
        }));
    wallet->CreateTransfer(request);
}

void VexaBridge::SettlePayment(const std::shared_ptr<Payment>& payment) {
    payment->settled = true;
    // Clears the slot only if it still holds this payment, so settling one payment cannot release
    // another.
    if (payment_ == payment) payment_.reset();
}

}  // namespace Velloran

#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "bridge/LoginStatus.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Lifetime.h"
#include "engine/Routine.h"
#include "playfab/ClientModels.h"
#include "playfab/PlayFabError.h"
#include "wallet/User.h"
#include "wallet/Zindles.h"

namespace Velloran {

// The game's one bridge to the wallet client and PlayFab, alive for the whole run (it keeps its
// object across scene loads). It signs the device in to PlayFab, brings a wallet session up
// (stored user, stored guest or a new guest), keeps the user, the guest flag and the balance,
// posts the best score and fetches the leaderboard, and carries out the game-over choices,
// among them paying for an extra life. Screens learn what happens through the class-wide
// events below; every service answer arrives on the main loop.
//
// Scene settings: playFabTitleId, priceForExtraLife, deauthorizeByDefault. ApplyConfiguration
// lets the deployment configuration override them (playfab.title_id, playfab.base_url,
// bridge.price_for_extra_life, bridge.deauthorize_by_default).
class VexaBridge : public engine::Component {
public:
    using UserPtr = std::shared_ptr<ZindlesSDK::User>;
    using BalancePtr = std::shared_ptr<ZindlesSDK::User::Account::Balance>;
    // A game-flow callback; an empty one is skipped.
    using GameCallback = std::function<void()>;

    using MessageHandler = std::function<void(const std::string& message, bool isError)>;
    using LoginStatusHandler = std::function<void(LoginStatus loginStatus)>;
    using LoginHandler = std::function<void(bool isNeverAuthorized, bool isGuest, const UserPtr& user)>;
    // -1 while the balance is being refreshed.
    using BalanceHandler = std::function<void(std::int64_t balance)>;
    using LeaderboardHandler = std::function<void(const PlayFab::ClientModels::GetLeaderboardResult& result)>;
    using GameOverHandler = std::function<void(
        const std::string& score, bool hasUsedSavedLife, const GameCallback& onHomeCallback,
        const GameCallback& onContinueWithZindles, const GameCallback& onContinueWithAds)>;

    static inline engine::Event<const std::string&, bool> OnMessageUpdate;
    static inline engine::Event<LoginStatus> OnLoginStatusChanged;
    static inline engine::Event<bool, bool, const UserPtr&> OnLogin;
    static inline engine::Event<std::int64_t> OnBalanceUpdated;
    static inline engine::Event<const PlayFab::ClientModels::GetLeaderboardResult&>
        OnLeaderboardHandlerStatusChanged;
    static inline engine::Event<const std::string&, bool, const GameCallback&, const GameCallback&,
                                const GameCallback&>
        OnGameOver;

    static inline VexaBridge* _instance = nullptr;

    // Scene settings.
    std::string playFabTitleId;
    std::int32_t priceForExtraLife = 100;
    bool deauthorizeByDefault = false;
    // Where PlayFab is reached; empty: PlayFab's own address. Configuration only.
    std::string playFabBaseUrl;

    // Login and balance.
    std::string playFabId;
    bool isNeverAuthorized = false;
    bool isGuest = false;
    UserPtr currentUser;
    std::int64_t balance = 0;
    bool isStartupSequence = true;
    std::optional<PlayFab::ClientModels::PlayerProfileModel> playerProfile;

    // Statistics.
    int savedScore = 0;
    int highscore = 0;

    // Game over and continue.
    bool isContinuedGame = false;
    GameCallback onHomeCallback;
    GameCallback onContinueWithZindles;
    GameCallback onContinueWithAds;
    GameCallback onContinueFailed;

    // Class-level members; they act on the single instance (false, none or 0 without one).
    static bool IsGuest();
    static UserPtr CurrentUser();
    static std::int64_t Balance();
    // Strictly more than the price: a balance equal to it gives false.
    static bool CanUseZindlesForLife();
    static std::optional<PlayFab::ClientModels::PlayerProfileModel> PlayerProfile();
    static void ZindlesLogin(bool loginAsGuest);
    // Signs the wallet out and forgets the user and the balance (0), so that no screen goes on
    // showing the previous player's name and Zindles.
    static void ZindlesLogout();
    static void RefreshUserBalance();
    static void SetLeaderboardStats(int playerHighScore);
    static void GetLeaderboard();
    // The advertisement continue is served by whoever shows rewarded advertisements (the
    // advertising controller registers itself here): ready says one is loaded, show plays it.
    struct RewardedAdContinue {
        std::function<bool()> ready;
        std::function<void(GameCallback onReward, GameCallback onClosedWithoutReward)> show;
    };
    static inline RewardedAdContinue rewardedAdContinue;
    static bool CanContinueWithAd() { return rewardedAdContinue.ready && rewardedAdContinue.ready(); }

    static void StartGameOver(const std::string& score, GameCallback onHomeCallback,
                              GameCallback onContinueWithZindles, GameCallback onContinueWithAds,
                              GameCallback onContinueFailed);
    // The innings being played continues a paid-for extra life.
    static bool IsContinuedGame() { return _instance && _instance->isContinuedGame; }
    static void SetContinuedGame(bool v) {
        if (_instance) _instance->isContinuedGame = v;
    }

    // Overrides the scene settings with the deployment configuration's values, where given.
    void ApplyConfiguration();

    // Start sequence and PlayFab sign-in.
    engine::Routine StartSequence();
    void Authenticate();
    void AuthenticateEditor();
    void PlayfabSignInWithGoogle();
    void OnPlayFabSignInSuccess(const PlayFab::ClientModels::LoginResult& result);
    void OnPlayFabError(const PlayFab::PlayFabError& error);
    void GetPlayerProfile();
    void GetPlayerProfileSuccess(const PlayFab::ClientModels::GetPlayerProfileResult& result);

    // Wallet session.
    void AuthenticateZindles();
    void Login(bool loginAsGuest);
    void SetLoginStatus(LoginStatus status);
    void ZindlesLoginSuccess();
    void ZindlesLoginFailure(const std::string& error);
    // The guest's sign-up page; its code exchange turns the guest into a user.
    void SignUp();
    void GetUserDetails();
    void GetUserDetailsSuccess(const UserPtr& user);
    void GetUserDetailsFailure(const std::string& error);
    void GetUserBalance();
    void OnAccountBalanceSuccess(const BalancePtr& record);
    void OnAccountBalanceFailure(const std::string& error);
    // Writes the message to the log and shows it to the player (OnMessageUpdate).
    void LogMessage(const std::string& message, bool isError = false);

    // Statistics and leaderboard.
    void GetStatistics();
    void OnGetStatistics(const PlayFab::ClientModels::GetPlayerStatisticsResult& result);
    void CheckAndSetScoreInLeaderboard();
    void FetchLeaderboard();
    void OnGetLeaderBoard(const PlayFab::ClientModels::GetLeaderboardResult& result);
    void OnErrorLeaderBoard(const PlayFab::PlayFabError& error);

    // Game over and continue.
    void ShowGameOver(const std::string& score, GameCallback onHome, GameCallback onContinueZindles,
                      GameCallback onContinueAds, GameCallback onContinueFail);
    void HomeCallBackInternal();
    void ContineWithZindlesInternal();
    void ContineWithAdsInternal();
    void ContineWithAdSuccess();
    void ContinueFailedInternal();
    // Pays priceForExtraLife Zindles for an extra life. At most one payment is under way at a
    // time, and a game-over that has been paid for is not paid for again: presses in between
    // start nothing. A payment reports once; its success continues the innings once.
    void PayForExtraLife(GameCallback onSuccess, GameCallback onFailure);
    bool IsPaymentInFlight() const { return payment_ != nullptr; }

    void Serialize(engine::Archive& a) override;
    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;
    void Start() override;
    void OnDestroyed() override;

private:
    struct Payment;

    void SettlePayment(const std::shared_ptr<Payment>& payment);
    // The wallet's account changed under the bridge (another screen signed in, the service ended
    // the session, or Zindles moved): the bridge's user and balance follow.
    void Zindles_OnAccountChanged(ZindlesSDK::Zindles::AccountChange change);
    // No user and no Zindles any more.
    void ForgetAccount();

    engine::Lifetime lifetime_;
    // A login chosen by the player whose answer has not arrived: the start sequence must not
    // bring up a second session over it.
    bool playerLoginInProgress_ = false;
    // The login under way is a user's: the guest flag changes only when it has succeeded.
    bool userLoginInProgress_ = false;
    engine::Connection accountChanged_;
    // The payment under way, if any.
    std::shared_ptr<Payment> payment_;
    // Counts game-overs; a paid one is not paid again.
    std::uint64_t gameOverOffer_ = 0;
    bool offerPaid_ = false;
};

}  // namespace Velloran

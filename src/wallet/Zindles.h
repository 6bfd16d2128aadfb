#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Routine.h"
#include "wallet/TransferAPIRequest.h"
#include "wallet/User.h"
#include "wallet/ZindlesSession.h"

namespace net {
class HttpRequest;
}

namespace ZindlesSDK {

struct QueryOutcome;
struct BalanceReading;
class TransferRequest;

// The wallet client: one instance, created by ZindlesInit, surviving scene loads. Every public
// operation returns at once; its exchange runs as a routine on this component, resumed once
// per frame, and ends by calling exactly one of the callbacks it was given, on a later frame.
// Only Authorize and AuthorizeGuest call back at once, when somebody is already signed in.
// Failures arrive as error texts ("401 Unauthorized" for an HTTP 401); nothing is thrown.
//
// Where the service gives no answer to go by:
// - a call that needs the user's token while there is no session object fails with
//   Error::NO_SESSION_ERROR, on the next frame, sending nothing;
// - a reply that arrives after Deauthorize fails its query or transfer with
//   Error::DEAUTHORIZED_ERROR and stores nothing (a token or guest reply is dropped; the
//   authorization's callbacks were cleared); an auto-approval or award reply still reports what
//   the service did, since the Zindles may have moved;
// - a success reply without the expected JSON fails with Error::UNREADABLE_REPLY_ERROR (an
//   award's, with "Unknown error");
// - a transfer is reported once: a later redirect, cancel or page close for it is ignored, and
//   transfers whose page was open when the user signed out fail on the next frame.
//
// Token values, authorization codes, the client secret and URLs or bodies that carry one of
// them are never logged.
class Zindles : public engine::Component {
public:
    using OnAuthorizationStartDelegate = std::function<void()>;
    using OnAuthorizationSuccessDelegate = std::function<void()>;
    using OnAuthorizationFailedDelegate = std::function<void(const std::string& error)>;
    using UserPtr = std::shared_ptr<User>;
    using AccountList = std::vector<std::shared_ptr<User::Account>>;
    using BalancePtr = std::shared_ptr<User::Account::Balance>;
    using RewardPtr = std::shared_ptr<User::Account::Reward>;
    using OnUserDetailsSucessDelegate = std::function<void(const UserPtr& user)>;
    using OnUserDetailsFailedDelegate = std::function<void(const std::string& error)>;
    using OnAccountsSuccessDelegate = std::function<void(const AccountList& accounts)>;
    using OnAccountsFailedDelegate = std::function<void(const std::string& error)>;
    using OnAccountBalanceSuccessDelegate = std::function<void(const BalancePtr& balance)>;
    using OnAccountBalanceFailedDelegate = std::function<void(const std::string& error)>;
    using OnAccounRewardSuccessDelegate = std::function<void(const RewardPtr& reward)>;
    using OnAccountRewardFailedDelegate = std::function<void(const std::string& error)>;
    using OnTransferSuccessDelegate = TransferAPIRequest::OnTransferSuccessDelegate;
    using OnTransferFailedDelegate = TransferAPIRequest::OnTransferFailedDelegate;
    using OnAwardZindlesSuccessDelegate = std::function<void(const std::string& txId)>;
    using OnAwardZindlesFailedDelegate = std::function<void(const std::string& error)>;

    static inline Zindles* Instance = nullptr;

    // The session of the authorization under way: replaced by every Authorize and AuthorizeGuest
    // call, none before the first one and after Deauthorize.
    std::unique_ptr<ZindlesSession> session;
    // Told when an authorization that needs the user (or a new guest account) begins.
    static inline engine::Event<> OnAuthorizationStart;
    // What became of the signed-in account, for whoever shows it: a code exchange put a new user
    // in place of the stored session; the service refused the guest's token or the user's refresh
    // token, which ended that session; a transfer or an award was reported, so the balance may
    // have moved.
    enum class AccountChange { SignedIn, GuestSessionEnded, UserSessionEnded, LedgerMoved };
    static inline engine::Event<AccountChange> OnAccountChanged;
    // The callbacks of the latest Authorize, AuthorizeGuest or SignUp call.
    OnAuthorizationSuccessDelegate OnAuthorizationSuccess;
    OnAuthorizationFailedDelegate OnAuthorizationFailed;
    // Transfers the service has created and whose outcome has not arrived through a deep link.
    std::vector<std::shared_ptr<TransferAPIRequest>> currentTransferAPIRequests;

    // Endpoints of the configured environment, without a trailing "/" ("" without one).
    static std::string ZINDLES_URL();
    static std::string API_URL();
    // The application identifier followed by "://", letter case kept.
    static std::string URL_SCHEME();
    // A new dictionary on every read: "Content-Type" = "application/json;charset=UTF-8".
    std::map<std::string, std::string> AuthorizationHeader() const;

    void Init();

    // Authorization and tokens.
    bool IsAuthorized() const;
    void Authorize(OnAuthorizationSuccessDelegate OnSuccessDelegate,
                   OnAuthorizationFailedDelegate OnFailedDelegate, bool forceExternalBrowser = false);
    // Opens the authorization page whoever is stored. The stored session (a guest's, say) stays
    // until the user's code exchange succeeds; a closed page or a failed exchange leaves it as it was.
    void SignIn(OnAuthorizationSuccessDelegate OnSuccessDelegate,
                OnAuthorizationFailedDelegate OnFailedDelegate, bool forceExternalBrowser = false);
    void AuthorizationCodeReceived(const std::string& code);
    engine::Routine GetRefreshToken(std::string code);
    void RefreshTokenReceived(const std::string& token);
    engine::Routine GetAccessToken(std::function<void()> OnSuccess,
                                   std::function<void(const std::string& error)> OnFailed);
    // The refresh grant for refreshToken, sent.
    std::shared_ptr<net::HttpRequest> SendTokenRefresh(const std::string& refreshToken);
    // A developer's refresh token while a guest is stored: it replaces the guest once it works.
    engine::Routine TakeOverFromGuest(std::string refreshToken);
    void Deauthorize();

    // Guest accounts and sign-up.
    void AuthorizeGuest(OnAuthorizationSuccessDelegate OnSuccessDelegate,
                        OnAuthorizationFailedDelegate OnFailedDelegate);
    engine::Routine CreateNewGuestUser();
    void SignUp(OnAuthorizationSuccessDelegate OnSuccessDelegate,
                OnAuthorizationFailedDelegate OnFailedDelegate, bool forceExternalBrowser = false);

    // Deep links. With isExternalBrowser the URL the game was launched with is used instead.
    void DeepLink(const std::string& url, bool isExternalBrowser);
    void DeepLinkWebGL(const std::map<std::string, std::string>& urlParams);
    // On regaining focus, a launch URL handed over while the game was away is processed.
    void OnApplicationFocus(bool focusStatus);

    // User and account queries.
    void GetUserDetails(OnUserDetailsSucessDelegate OnSuccessDelegate,
                        OnUserDetailsFailedDelegate OnFailedDelegate);
    void GetAccounts(OnAccountsSuccessDelegate OnSuccessDelegate, OnAccountsFailedDelegate OnFailedDelegate);
    void GetAccountBalance(OnAccountBalanceSuccessDelegate OnSuccessDelegate,
                           OnAccountBalanceFailedDelegate OnFailedDelegate);
    void GetAccountReward(OnAccounRewardSuccessDelegate OnSuccessDelegate,
                          OnAccountRewardFailedDelegate OnFailedDelegate);
    const UserPtr& CurrentUser() const { return currentUser; }
    void SetCurrentUser(UserPtr user) { currentUser = std::move(user); }

    // Transfers from the user to the game, and awards from the game to the user. A record makes
    // one transfer at a time: handed over again before its answer, it is refused (logged).
    void CreateTransfer(std::shared_ptr<TransferAPIRequest> request);
    void AwardZindles(std::int32_t expectedAmount, OnAwardZindlesSuccessDelegate OnSuccessDelegate,
                      OnAwardZindlesFailedDelegate OnFailedDelegate);
    // Internal: puts a created request into the pending list, replacing its own entry.
    void AddOrSwapAPITransferRequest(const std::shared_ptr<TransferAPIRequest>& request);

    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;

private:
    using FailedCallback = std::function<void(const std::string& error)>;

    void AuthorizeExternal();
    void AuthorizeEditor();
    // Stores the callbacks of an authorization call (each reports once).
    void KeepAuthorizationCallbacks(OnAuthorizationSuccessDelegate success,
                                    OnAuthorizationFailedDelegate failed);
    // The start event, then the page (or the development host's token panel).
    void OpenAuthorization(bool forceExternalBrowser);
    // isExternalBrowser: the link came with a launch of the game, not from a page of this run.
    void ProcessDeepLink(bool isExternalBrowser, const std::map<std::string, std::string>& urlParams);
    void RegisterDeepLinkHandlers();
    // Whether reply went out with the stored guest's token as its bearer.
    bool SentGuestToken(const net::HttpRequest& reply) const;
    // Whether reply went out with a user's access token that a refresh has replaced since.
    bool SentOutdatedToken(const net::HttpRequest& reply) const;
    // The service refused the guest's token: the guest session ends.
    void EndGuestSession();
    // Replies and loaded records of the account signed in until now are dropped.
    void ForgetAccount();

    engine::Routine GetUserDetailsCall(OnUserDetailsSucessDelegate OnSucess,
                                       OnUserDetailsFailedDelegate OnFailed, bool isRetry);
    engine::Routine GetAccountsCall(OnAccountsSuccessDelegate OnSucess, OnAccountsFailedDelegate OnFailed,
                                    bool isRetry);
    engine::Routine GetAccountBalanceCall(OnAccountBalanceSuccessDelegate OnSucess,
                                          OnAccountBalanceFailedDelegate OnFailed, bool isRetry);
    engine::Routine GetAccountRewardCall(OnAccounRewardSuccessDelegate OnSucess,
                                         OnAccountRewardFailedDelegate OnFailed, bool isRetry);
    // The service's headers with the session's token (there must be a session).
    std::map<std::string, std::string> BearerHeaders() const;
    // Start the query a routine needs first; it co_awaits the outcome.
    std::shared_ptr<QueryOutcome> StartUserDetailsQuery();
    std::shared_ptr<QueryOutcome> StartAccountsQuery();
    // The retry rule of the queries: a first failure refreshes the token and runs again.
    void RetryAfterRefresh(const std::string& error, bool isRetry, FailedCallback OnFailed,
                           std::function<void()> again);
    // A query's reply is usable; otherwise the failure (a sign-out since `signOuts`, or the
    // exchange's error through RetryAfterRefresh) has been handed on and the caller stops.
    bool QueryAnswered(const net::HttpRequest& reply, std::uint64_t signOuts, bool isRetry,
                       const FailedCallback& OnFailed, std::function<void()> again);
    // The balance or the reward of the first account, after the accounts query when none is loaded.
    template <class Record>
    engine::Routine AccountRecordCall(std::function<void(const std::shared_ptr<Record>&)> OnSucess,
                                      FailedCallback OnFailed, bool isRetry);

    engine::Routine CreateTransferRequestCall(std::shared_ptr<TransferAPIRequest> request,
                                              bool isRetry = false, bool forceExternalBrowser = false);
    engine::Routine CreateAutoApprovedTransferCall(std::shared_ptr<TransferAPIRequest> request,
                                                   bool isRetry = false);
    engine::Routine AutoApproveTransfer(std::shared_ptr<TransferAPIRequest> request);
    std::string TransferBody(const TransferAPIRequest& request) const;
    // Sends the create of `request`'s transfer with the session's token.
    std::shared_ptr<net::HttpRequest> SendTransferCreate(const TransferAPIRequest& request);
    // Fails `request` when the user has signed out since `signOuts` (or the session is gone).
    bool FailIfSignedOut(std::uint64_t signOuts, TransferAPIRequest& request);
    // Refreshes the token, then `again`; a failed refresh fails `request` with its error.
    void RefreshThen(const std::shared_ptr<TransferAPIRequest>& request, std::function<void()> again);
    // The service has created `created` for `request`: it joins the pending list.
    void KeepCreatedTransfer(const std::shared_ptr<TransferAPIRequest>& request,
                             const TransferRequest& created);
    engine::Routine AwardZindlesCall(std::int32_t expectedAward, OnAwardZindlesSuccessDelegate OnSucess,
                                     OnAwardZindlesFailedDelegate OnFailed);
    // Reads the first account's balance (loading the account first when needed).
    std::shared_ptr<BalanceReading> ReadBalance();
    // The same for the first account's reward (awards are paid into it).
    std::shared_ptr<BalanceReading> ReadReward();
    // The approval page of `request` was closed: a balance that fell by the payment since `before`
    // means the page approved and lost its answer; otherwise the user cancelled.
    engine::Routine FindOutClosedApproval(std::shared_ptr<TransferAPIRequest> request, std::uint64_t use,
                                          std::int64_t before);
    // Fails, on the next frame, transfers whose approval page was open when the user signed out.
    engine::Routine FailDroppedTransfers(std::vector<std::shared_ptr<TransferAPIRequest>> dropped);

    UserPtr currentUser;
    // A sign-in or sign-up page this client opened and whose code has not arrived: the page's
    // number, or 0 when it went to the external browser. No page waiting: a code is ignored.
    std::optional<std::uint64_t> authorizationPage_;
    // The token refresh on the wire, if any: others that need one wait for its answer.
    std::shared_ptr<QueryOutcome> refreshInFlight_;
    // The latest closed approval page being found out; the next one reports after it.
    std::shared_ptr<QueryOutcome> closedApprovals_;
    // Counts sign-outs: an exchange that was sent before one discards its reply.
    std::uint64_t signOuts_ = 0;
    engine::Connection focusConnection_;
};

}  // namespace ZindlesSDK

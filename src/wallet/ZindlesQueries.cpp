// The user's details, accounts, balance and reward.
#include "engine/Log.h"
#include "net/HttpRequest.h"
#include "wallet/Error.h"
#include "wallet/QueryOutcome.h"
#include "wallet/UrlEncoding.h"
#include "wallet/WalletExchange.h"
#include "wallet/Zindles.h"

namespace ZindlesSDK {

namespace {

using engine::Log;

// A reply that could not be read: logged with what was asked, the caller hears the plain error.
template <class Failed>
void FailUnreadable(const Failed& OnFailed, const std::string& what) {
    Log::Error(std::string(Error::UNREADABLE_REPLY_ERROR) + " (" + what + ")");
    if (OnFailed) OnFailed(std::string(Error::UNREADABLE_REPLY_ERROR));
}

}  // namespace

void Zindles::GetUserDetails(OnUserDetailsSucessDelegate OnSuccessDelegate,
                             OnUserDetailsFailedDelegate OnFailedDelegate) {
    StartRoutine(GetUserDetailsCall(std::move(OnSuccessDelegate), std::move(OnFailedDelegate), false));
}

void Zindles::GetAccounts(OnAccountsSuccessDelegate OnSuccessDelegate,
                          OnAccountsFailedDelegate OnFailedDelegate) {
    StartRoutine(GetAccountsCall(std::move(OnSuccessDelegate), std::move(OnFailedDelegate), false));
}

void Zindles::GetAccountBalance(OnAccountBalanceSuccessDelegate OnSuccessDelegate,
                                OnAccountBalanceFailedDelegate OnFailedDelegate) {
    StartRoutine(GetAccountBalanceCall(std::move(OnSuccessDelegate), std::move(OnFailedDelegate), false));
}

void Zindles::GetAccountReward(OnAccounRewardSuccessDelegate OnSuccessDelegate,
                               OnAccountRewardFailedDelegate OnFailedDelegate) {
    StartRoutine(GetAccountRewardCall(std::move(OnSuccessDelegate), std::move(OnFailedDelegate), false));
}

std::map<std::string, std::string> Zindles::BearerHeaders() const {
    auto headers = AuthorizationHeader();
    headers["Authorization"] = "Bearer " + session->AccessToken();
    return headers;
}

bool Zindles::SentGuestToken(const net::HttpRequest& reply) const {
    if (!session || !session->IsGuestSession()) return false;
    auto sent = reply.Headers().find("Authorization");
    return sent != reply.Headers().end() && sent->second == "Bearer " + session->GuestToken();
}

bool Zindles::SentOutdatedToken(const net::HttpRequest& reply) const {
    if (!session || session->IsGuestSession() || !session->DoesHaveAccessToken()) return false;
    auto sent = reply.Headers().find("Authorization");
    return sent != reply.Headers().end() && sent->second != "Bearer " + session->AccessToken();
}

std::shared_ptr<QueryOutcome> Zindles::StartUserDetailsQuery() {
    auto details = std::make_shared<QueryOutcome>();
    StartRoutine(GetUserDetailsCall([details](const UserPtr&) { details->Succeed(); },
                                    [details](const std::string& e) { details->Fail(e); }, false));
    return details;
}

std::shared_ptr<QueryOutcome> Zindles::StartAccountsQuery() {
    auto accounts = std::make_shared<QueryOutcome>();
    StartRoutine(GetAccountsCall([accounts](const AccountList&) { accounts->Succeed(); },
                                 [accounts](const std::string& e) { accounts->Fail(e); }, false));
    return accounts;
}

void Zindles::RetryAfterRefresh(const std::string& error, bool isRetry, FailedCallback OnFailed,
                                std::function<void()> again) {
    if (isRetry) {
        Log::Error(error);
        if (OnFailed) OnFailed(error);
        return;
    }
    // Any failure, not only "401 Unauthorized"; the caller hears the query's own error.
    StartRoutine(GetAccessToken(std::move(again), [OnFailed, error](const std::string&) {
        if (OnFailed) OnFailed(error);
    }));
}

bool Zindles::QueryAnswered(const net::HttpRequest& reply, std::uint64_t signOuts, bool isRetry,
                            const FailedCallback& OnFailed, std::function<void()> again) {
    if (signOuts != signOuts_) {
        // The user signed out meanwhile: the earlier user's answer must not come back.
        if (OnFailed) OnFailed(std::string(Error::DEAUTHORIZED_ERROR));
        return false;
    }
    if (const std::string error = WalletExchange::ErrorText(reply); !error.empty()) {
        // A guest token refused on the second attempt too is dead (a guest's refresh changes
        // nothing): the guest session ends rather than failing the same way on every start.
        if (isRetry && reply.StatusCode() == 401 && SentGuestToken(reply)) EndGuestSession();
        if (!isRetry && reply.StatusCode() == 401 && SentOutdatedToken(reply)) {
            // Refused a token that a refresh has replaced meanwhile: the second attempt goes with
            // the new one, without a refresh of its own.
            again();
            return false;
        }
        RetryAfterRefresh(error, isRetry, OnFailed, std::move(again));
        return false;
    }
    Log::Info(reply.ResponseText());
    return true;
}

engine::Routine Zindles::GetUserDetailsCall(OnUserDetailsSucessDelegate OnSucess,
                                            OnUserDetailsFailedDelegate OnFailed, bool isRetry) {
    if (!session) {
        // No token to send: fail, on a later frame like every answer.
        co_await engine::NextFrame{};
        if (OnFailed) OnFailed(std::string(Error::NO_SESSION_ERROR));
        co_return;
    }
    const std::uint64_t signOuts = signOuts_;
    auto request = WalletExchange::Send(API_URL() + "/me", std::nullopt, BearerHeaders());
    co_await *request;

    if (!QueryAnswered(*request, signOuts, isRetry, OnFailed, [this, OnSucess, OnFailed] {
            StartRoutine(GetUserDetailsCall(OnSucess, OnFailed, true));
        }))
        co_return;
    UserPtr user = User::FromJson(request->ResponseText());
    if (!user) {
        FailUnreadable(OnFailed, "user details");
        co_return;
    }
    currentUser = user;
    if (OnSucess) OnSucess(user);
}

engine::Routine Zindles::GetAccountsCall(OnAccountsSuccessDelegate OnSucess,
                                         OnAccountsFailedDelegate OnFailed, bool isRetry) {
    if (!session) {
        co_await engine::NextFrame{};
        if (OnFailed) OnFailed(std::string(Error::NO_SESSION_ERROR));
        co_return;
    }
    // The token is read now, before a details query may refresh it.
    auto headers = BearerHeaders();

    if (!currentUser) {
        auto details = StartUserDetailsQuery();
        co_await *details;
        if (!details->error.empty()) {
            if (OnFailed) OnFailed("Getting user details failed: " + details->error);
            co_return;
        }
    }

    const std::uint64_t signOuts = signOuts_;
    auto request = WalletExchange::Send(API_URL() + "/accounts", std::nullopt, std::move(headers));
    co_await *request;

    if (!QueryAnswered(*request, signOuts, isRetry, OnFailed, [this, OnSucess, OnFailed] {
            StartRoutine(GetAccountsCall(OnSucess, OnFailed, true));
        }))
        co_return;
    auto accounts = User::Account::ListFromJson(request->ResponseText());
    if (!accounts) {
        FailUnreadable(OnFailed, "accounts");
        co_return;
    }
    if (!currentUser) {
        // Someone dropped the user meanwhile: nothing to keep the accounts in.
        if (OnFailed) OnFailed("User details not loaded");
        co_return;
    }
    currentUser->accounts = std::move(*accounts);
    // A copy: the callback may start another query that replaces the list.
    const AccountList list = currentUser->accounts;
    if (OnSucess) OnSucess(list);
}

namespace {

// The balance and reward queries differ only in their path and the field that keeps the answer.
void Keep(User::Account& a, std::shared_ptr<User::Account::Balance> r) {
    a.balance = std::move(r);
}
void Keep(User::Account& a, std::shared_ptr<User::Account::Reward> r) {
    a.reward = std::move(r);
}
const char* PathOf(const User::Account::Balance*) {
    return "/balance";
}
const char* PathOf(const User::Account::Reward*) {
    return "/rewards";
}

}  // namespace

engine::Routine Zindles::GetAccountBalanceCall(OnAccountBalanceSuccessDelegate OnSucess,
                                               OnAccountBalanceFailedDelegate OnFailed, bool isRetry) {
    return AccountRecordCall<User::Account::Balance>(std::move(OnSucess), std::move(OnFailed), isRetry);
}

engine::Routine Zindles::GetAccountRewardCall(OnAccounRewardSuccessDelegate OnSucess,
                                              OnAccountRewardFailedDelegate OnFailed, bool isRetry) {
    return AccountRecordCall<User::Account::Reward>(std::move(OnSucess), std::move(OnFailed), isRetry);
}

template <class Record>
engine::Routine Zindles::AccountRecordCall(std::function<void(const std::shared_ptr<Record>&)> OnSucess,
                                           FailedCallback OnFailed, bool isRetry) {
    if (!currentUser || currentUser->accounts.empty()) {
        auto accounts = StartAccountsQuery();
        co_await *accounts;
        if (!accounts->error.empty()) {
            if (OnFailed) OnFailed("Getting user accounts failed: " + accounts->error);
            co_return;
        }
    }
    if (!currentUser || currentUser->accounts.empty()) {
        if (OnFailed) OnFailed("User account not loaded");
        co_return;
    }
    // The answer lands in this account, whatever becomes of the user meanwhile.
    const std::shared_ptr<User::Account> account = currentUser->accounts.front();
    const std::uint64_t signOuts = signOuts_;
    auto request = WalletExchange::Send(API_URL() + "/accounts/" + EncodePathSegment(account->address) +
                                            PathOf(static_cast<const Record*>(nullptr)),
                                        std::nullopt, AuthorizationHeader());
    co_await *request;

    if (!QueryAnswered(*request, signOuts, isRetry, OnFailed, [this, OnSucess, OnFailed] {
            StartRoutine(AccountRecordCall<Record>(OnSucess, OnFailed, true));
        }))
        co_return;
    std::shared_ptr<Record> record = Record::FromJson(request->ResponseText());
    if (!record) {
        FailUnreadable(OnFailed, PathOf(record.get()));
        co_return;
    }
    Keep(*account, record);
    if (OnSucess) OnSucess(record);
}

}  // namespace ZindlesSDK

// Transfers from the user's account to the game's, and awards from the game's to the user's.
#include <algorithm>

#include "engine/Application.h"
#include "engine/Log.h"
#include "net/HttpRequest.h"
#include "net/Json.h"
#include "wallet/Error.h"
#include "wallet/QueryOutcome.h"
#include "wallet/TransferRequest.h"
#include "wallet/UrlEncoding.h"
#include "wallet/WalletExchange.h"
#include "wallet/Zindles.h"
#include "wallet/ZindlesInit.h"
#include "wallet/ZindlesWebView.h"

namespace ZindlesSDK {

namespace {

using engine::Log;
using OrderedJson = nlohmann::ordered_json;

const ZindlesInit* Config() {
    return ZindlesInit::Instance;
}
std::string AppId() {
    return Config() ? Config()->APP_ID : std::string();
}
std::string ServerToken() {
    return Config() ? Config()->SERVER_API_TOKEN : std::string();
}

// How often an auto-approval whose outcome is unclear is asked again, and the wait before the
// first such question (growing by as much each time).
constexpr int kApprovalQuestions = 3;
constexpr float kApprovalQuestionWait = 0.25f;

// A member of a flat JSON object of strings; "" when absent or when text is not one.
std::string StringMember(const std::string& text, const char* name) {
    auto values = net::ParseStringMap(text);
    if (!values) return {};
    auto it = values->find(name);
    return it == values->end() ? std::string() : it->second;
}

// The request a create's reply made, with the service's id; nothing when the exchange failed
// or the reply is not a request object with an id, and then `error` says why (logged).
std::optional<TransferRequest> ReadCreated(const net::HttpRequest& reply, std::string& error) {
    std::optional<TransferRequest> created;
    error = WalletExchange::ErrorText(reply);
    if (error.empty()) {
        Log::Info(reply.ResponseText());
        Log::Info("Response: " + reply.ResponseText());
        created = TransferRequest::FromJson(reply.ResponseText());
        if (!created || created->id.empty()) {
            created.reset();
            error = std::string(Error::UNREADABLE_REPLY_ERROR);
        }
    }
    if (!created) Log::Info(error);
    return created;
}

}  // namespace

std::string Zindles::TransferBody(const TransferAPIRequest& request) const {
    OrderedJson body = OrderedJson::object();
    body["tokens"] = request.tokens;
    if (!request.description.empty()) body["description"] = request.description;
    body["app_id"] = AppId();
    return net::ToJsonText(body);
}

std::shared_ptr<net::HttpRequest> Zindles::SendTransferCreate(const TransferAPIRequest& request) {
    auto headers = BearerHeaders();
    const std::string body = TransferBody(request);
    const std::string url = API_URL() + "/requests";
    Log::Info(body);
    Log::Info(url);
    return WalletExchange::Send(url, body, std::move(headers));
}

bool Zindles::FailIfSignedOut(std::uint64_t signOuts, TransferAPIRequest& request) {
    if (signOuts == signOuts_ && session) return false;
    request.Fail(std::string(Error::DEAUTHORIZED_ERROR));
    return true;
}

void Zindles::RefreshThen(const std::shared_ptr<TransferAPIRequest>& request, std::function<void()> again) {
    StartRoutine(GetAccessToken(std::move(again),
                                [request](const std::string& refreshError) { request->Fail(refreshError); }));
}

void Zindles::KeepCreatedTransfer(const std::shared_ptr<TransferAPIRequest>& request,
                                  const TransferRequest& created) {
    request->requestId = created.id;
    Log::Info("request id is: " + created.id);
    AddOrSwapAPITransferRequest(request);
}

void Zindles::CreateTransfer(std::shared_ptr<TransferAPIRequest> request) {
    if (!request) return;
    if (request->state_ != TransferAPIRequest::State::Idle &&
        request->state_ != TransferAPIRequest::State::Settled) {
        // One record, one transfer at a time: the one under way reports to its delegates.
        Log::Error("CreateTransfer: this transfer request is already under way");
        return;
    }
    request->state_ = TransferAPIRequest::State::Creating;
    ++request->use_;
    if (Config() && Config()->useAutoapproval) {
        StartRoutine(CreateAutoApprovedTransferCall(std::move(request), false));
    } else {
        StartRoutine(CreateTransferRequestCall(std::move(request), false, false));
    }
}

engine::Routine Zindles::CreateTransferRequestCall(std::shared_ptr<TransferAPIRequest> request, bool isRetry,
                                                   bool forceExternalBrowser) {
    Log::Info("CreateTransferRequestCall");
    request->state_ = TransferAPIRequest::State::Creating;
    if (!session) {
        co_await engine::NextFrame{};
        request->Fail("Creating transfer failed: " + std::string(Error::NO_SESSION_ERROR));
        co_return;
    }
    const std::uint64_t signOuts = signOuts_;
    auto reply = SendTransferCreate(*request);
    co_await *reply;

    if (FailIfSignedOut(signOuts, *request)) co_return;
    std::string error;
    const std::optional<TransferRequest> created = ReadCreated(*reply, error);
    if (!created) {
        if (reply->StatusCode() == 401 && !isRetry) {
            RefreshThen(request, [this, request, forceExternalBrowser] {
                StartRoutine(CreateTransferRequestCall(request, true, forceExternalBrowser));
            });
        } else {
            // A guest token refused twice is dead (a guest's refresh changes nothing).
            if (reply->StatusCode() == 401 && SentGuestToken(*reply)) EndGuestSession();
            request->Fail("Creating transfer failed: " + error);
        }
        co_return;
    }

    KeepCreatedTransfer(request, *created);

    // The id came from the service: it is one path segment, whatever it holds.
    const std::string pageUrl = ZINDLES_URL() + "/requests/" + EncodePathSegment(created->id) +
                                "?inline=true&redirect_uri=" + URL_SCHEME();
    // The guest's token goes to the page, never to the log.
    std::string openUrl = pageUrl;
    if (session->IsGuestSession()) openUrl += "&firebase_token=" + session->GuestFirebaseToken();
    Log::Info("Transfer authorization url: " + pageUrl);
    request->state_ = TransferAPIRequest::State::AwaitingApproval;

    if (forceExternalBrowser) {
        // The outcome returns through the game's launch URL.
        request->sentToBrowser_ = true;
        engine::Application::OpenURL(openUrl);
        co_return;
    }
    // What the account holds before the page can move anything: a page closed after an approval
    // whose answer it lost is then told apart from a cancel.
    const std::shared_ptr<BalanceReading> before = ReadBalance();
    co_await *before;
    if (FailIfSignedOut(signOuts, *request)) co_return;

    request->page_ = ZindlesWebView::OpenURL(openUrl)->pageId();
    RegisterDeepLinkHandlers();
    ZindlesWebView::OnCancelled.SubscribeUntilCleared([request, use = request->use_, held = before->zindles] {
        if (request->use_ == use && request->state_ == TransferAPIRequest::State::AwaitingApproval) {
            if (Instance && held >= 0) {
                Instance->StartRoutine(Instance->FindOutClosedApproval(request, use, held));
            } else {
                request->Fail("User canceled");
            }
        }
        ZindlesWebView::OnCancelled.Clear();
    });
}

namespace {

std::int64_t AmountOf(const User::Account::Balance& balance) {
    return balance.zindles;
}
std::int64_t AmountOf(const User::Account::Reward& reward) {
    return reward.rewardAmount;
}

// Callbacks for a balance or reward query that leave its amount in reading.
template <class Record>
std::pair<std::function<void(const std::shared_ptr<Record>&)>, std::function<void(const std::string&)>>
FillReading(const std::shared_ptr<BalanceReading>& reading) {
    return {[reading](const std::shared_ptr<Record>& record) {
                if (record) reading->zindles = AmountOf(*record);
                reading->Succeed();
            },
            [reading](const std::string& error) { reading->Fail(error); }};
}

}  // namespace

std::shared_ptr<BalanceReading> Zindles::ReadBalance() {
    auto reading = std::make_shared<BalanceReading>();
    auto [success, failure] = FillReading<User::Account::Balance>(reading);
    GetAccountBalance(std::move(success), std::move(failure));
    return reading;
}

std::shared_ptr<BalanceReading> Zindles::ReadReward() {
    auto reading = std::make_shared<BalanceReading>();
    auto [success, failure] = FillReading<User::Account::Reward>(reading);
    GetAccountReward(std::move(success), std::move(failure));
    return reading;
}

engine::Routine Zindles::FindOutClosedApproval(std::shared_ptr<TransferAPIRequest> request, std::uint64_t use,
                                               std::int64_t before) {
    const std::shared_ptr<BalanceReading> after = ReadBalance();
    // Payments closed together are reported in the order their pages were opened.
    const std::shared_ptr<QueryOutcome> earlier = closedApprovals_;
    const auto mine = std::make_shared<QueryOutcome>();
    closedApprovals_ = mine;
    co_await *after;
    if (earlier) co_await *earlier;
    mine->Succeed();
    if (closedApprovals_ == mine) closedApprovals_.reset();
    if (request->use_ != use) co_return;
    const std::int64_t spent = after->zindles >= 0 ? before - after->zindles : 0;
    if (spent > 0 && spent >= std::min<std::int64_t>(before, request->tokens)) {
        // The page took the approval and lost its answer before the game heard it.
        Log::Warning("The approval page was closed after the Zindles had moved; the payment counts");
        auto& list = currentTransferAPIRequests;
        list.erase(std::remove(list.begin(), list.end(), request), list.end());
        request->Succeed(request->txId);
        co_return;
    }
    request->Fail("User canceled");
}

engine::Routine Zindles::CreateAutoApprovedTransferCall(std::shared_ptr<TransferAPIRequest> request,
                                                        bool isRetry) {
    Log::Info("CreateAutoApprovedTransfer");
    request->state_ = TransferAPIRequest::State::Creating;
    if (!session) {
        co_await engine::NextFrame{};
        request->Fail("Creating transfer failed: " + std::string(Error::NO_SESSION_ERROR));
        co_return;
    }
    const std::uint64_t signOuts = signOuts_;
    if (session->AccessToken().empty()) {
        // Whatever its outcome, the create request below tells.
        engine::RoutineHandle refresh = StartRoutine(GetAccessToken({}, {}));
        co_await refresh;
        if (FailIfSignedOut(signOuts, *request)) co_return;
    }
    auto reply = SendTransferCreate(*request);
    co_await *reply;

    if (FailIfSignedOut(signOuts, *request)) co_return;
    std::string error;
    const std::optional<TransferRequest> created = ReadCreated(*reply, error);
    if (!created) {
        if (reply->StatusCode() == 401 && !isRetry) {
            RefreshThen(request,
                        [this, request] { StartRoutine(CreateAutoApprovedTransferCall(request, true)); });
        } else if (reply->Error().empty()) {
            // The service created something it did not say: a second request is not made for
            // the same payment.
            request->Fail("Creating transfer failed: " + error);
        } else {
            // The user approves on the service's page instead; that create makes no refresh.
            StartRoutine(CreateTransferRequestCall(request, true, false));
        }
        co_return;
    }
    KeepCreatedTransfer(request, *created);
    request->state_ = TransferAPIRequest::State::AutoApproving;
    StartRoutine(AutoApproveTransfer(request));
}

engine::Routine Zindles::AutoApproveTransfer(std::shared_ptr<TransferAPIRequest> request) {
    if (!currentUser || currentUser->accounts.empty()) {
        auto accounts = StartAccountsQuery();
        co_await *accounts;
        if (!accounts->error.empty()) {
            request->Fail("Getting user accounts failed: " + accounts->error);
            co_return;
        }
    }
    if (!currentUser || currentUser->accounts.empty()) {
        request->Fail("User account not loaded");
        co_return;
    }
    Log::Info("AutoApproveTransfer");
    OrderedJson body = OrderedJson::object();
    body["clientId"] = AppId();
    body["userId"] = currentUser->userId;
    body["address"] = currentUser->accounts.front()->address;
    const std::string bodyText = net::ToJsonText(body);
    // The id came from the service; the server token must not go anywhere but this request's
    // own approval.
    const std::string url = API_URL() + "/requests/" + EncodePathSegment(request->requestId) + "/autoApprove";

    // The request's id makes its approval one payment however often it is asked for. An answer
    // that leaves open whether the Zindles moved (a lost or unreadable reply, a server error, a
    // refusal that proves nothing) is found out by asking for the same approval again, never by
    // a new request.
    for (int attempt = 0;; ++attempt) {
        auto headers = AuthorizationHeader();
        headers["Authorization"] = "Bearer " + ServerToken();
        auto reply = WalletExchange::Send(url, bodyText, std::move(headers));
        Log::Info(url);
        Log::Info(bodyText);
        co_await *reply;

        const std::string& text = reply->ResponseText();
        Log::Info(text);
        const std::string error = WalletExchange::ErrorText(*reply);
        const long status = reply->StatusCode();
        if (error.empty()) {
            Log::Info("Autoapprove response: " + text);
            const std::string txId = StringMember(text, "txId");
            if (!txId.empty()) {
                request->txId = txId;
                Log::Info("Autoapproved request txId is: " + request->txId);
                request->Succeed(request->txId);
                co_return;
            }
        } else if (status == 400 || status == 403) {
            if (status == 400 && !text.empty()) {
                if (auto values = net::ParseStringMap(text); values && values->count("message")) {
                    request->Fail(values->at("message"));
                    co_return;
                }
            }
            // Refused before anything moved: the user approves on the service's page instead.
            StartRoutine(CreateTransferRequestCall(request, false, false));
            co_return;
        }
        const std::string unclear = error.empty() ? std::string(Error::UNREADABLE_REPLY_ERROR) : error;
        if (attempt >= kApprovalQuestions) {
            Log::Error("The auto-approval's outcome could not be found out: " + unclear);
            request->Fail(unclear);
            co_return;
        }
        Log::Warning("The auto-approval's outcome is unclear (" + unclear + "); asking the service again");
        engine::WaitRealSeconds wait{kApprovalQuestionWait * static_cast<float>(attempt + 1)};
        co_await wait;
    }
}

engine::Routine Zindles::FailDroppedTransfers(std::vector<std::shared_ptr<TransferAPIRequest>> dropped) {
    std::vector<std::uint64_t> uses;
    for (auto& request : dropped) uses.push_back(request->use_);
    co_await engine::NextFrame{};
    for (std::size_t i = 0; i < dropped.size(); ++i)
        if (dropped[i]->use_ == uses[i]) dropped[i]->Fail(std::string(Error::DEAUTHORIZED_ERROR));
}

void Zindles::AwardZindles(std::int32_t expectedAmount, OnAwardZindlesSuccessDelegate OnSuccessDelegate,
                           OnAwardZindlesFailedDelegate OnFailedDelegate) {
    StartRoutine(AwardZindlesCall(expectedAmount, std::move(OnSuccessDelegate), std::move(OnFailedDelegate)));
}

engine::Routine Zindles::AwardZindlesCall(std::int32_t expectedAward, OnAwardZindlesSuccessDelegate OnSucess,
                                          OnAwardZindlesFailedDelegate OnFailed) {
    if (!currentUser) {
        auto details = StartUserDetailsQuery();
        co_await *details;
        if (!details->error.empty()) {
            if (OnFailed) OnFailed("Getting user details failed: " + details->error);
            co_return;
        }
        if (!currentUser) {
            // Signed out between the details' answer and this frame.
            if (OnFailed) OnFailed("User details not loaded");
            co_return;
        }
    }
    // The user's reward before the award (awards are paid into it): an answer lost after the
    // service paid is then told apart from a refusal, and the caller is not led to award again.
    const std::shared_ptr<BalanceReading> before = ReadReward();
    co_await *before;

    const std::string url = API_URL() + "/accounts/" +
                            EncodePathSegment(Config() ? Config()->ETHEREUM_ADDRESS : std::string()) +
                            "/transfer";
    Log::Info(url);
    OrderedJson body = OrderedJson::object();
    body["amount"] = expectedAward;
    body["user"] = currentUser->userId;
    // Exactly these two headers; the server token goes without "Bearer ".
    WalletExchange::Headers headers{{"Authorization", ServerToken()},
                                    {"Content-Type", "application/json;charset=UTF-8"}};
    auto reply = WalletExchange::Send(url, net::ToJsonText(body), std::move(headers));
    co_await *reply;

    const std::string& text = reply->ResponseText();
    Log::Info(text);
    const std::string error = WalletExchange::ErrorText(*reply);
    std::string failure;
    if (error.empty()) {
        auto json = net::ParseJson(text);
        if (json && json->is_object()) {
            auto txId = json->find("txId");
            if (txId != json->end() && txId->is_string()) {
                if (OnSucess) OnSucess(txId->get<std::string>());
                OnAccountChanged.Raise(AccountChange::LedgerMoved);
                co_return;
            }
        }
        Log::Info(net::ToJsonText(nlohmann::json(text)));
        failure = "Unknown error";
    } else {
        Log::Error(text);
        failure = error + " " + text;
    }
    if (before->zindles >= 0 && expectedAward > 0) {
        const std::shared_ptr<BalanceReading> after = ReadReward();
        co_await *after;
        if (after->zindles >= 0 && after->zindles - before->zindles >= expectedAward) {
            Log::Warning("The award's answer was lost after the Zindles had moved; the award counts");
            if (OnSucess) OnSucess(std::string());
            OnAccountChanged.Raise(AccountChange::LedgerMoved);
            co_return;
        }
    }
    if (OnFailed) OnFailed(failure);
    OnAccountChanged.Raise(AccountChange::LedgerMoved);
}

}  // namespace ZindlesSDK

// Authorization, tokens, guest accounts and sign-up.
#include "engine/Application.h"
#include "engine/Log.h"
#include "net/HttpRequest.h"
#include "net/Json.h"
#include "wallet/Error.h"
#include "wallet/QueryOutcome.h"
#include "wallet/WalletExchange.h"
#include "wallet/Zindles.h"
#include "wallet/ZindlesEditor.h"
#include "wallet/ZindlesInit.h"
#include "wallet/ZindlesWebView.h"

namespace ZindlesSDK {

namespace {

using engine::Log;
using OrderedJson = nlohmann::ordered_json;

struct AuthCallbacks {
    Zindles::OnAuthorizationSuccessDelegate success;
    Zindles::OnAuthorizationFailedDelegate failed;
};

// One report per authorization call, whichever path reports first: a page's cancel handler
// and a later code exchange cannot both answer the same call.
AuthCallbacks ReportOnce(Zindles::OnAuthorizationSuccessDelegate success,
                         Zindles::OnAuthorizationFailedDelegate failed) {
    auto reported = std::make_shared<bool>(false);
    return {[reported, success = std::move(success)] {
                if (*reported) return;
                *reported = true;
                if (success) success();
            },
            [reported, failed = std::move(failed)](const std::string& error) {
                if (*reported) return;
                *reported = true;
                if (failed) failed(error);
            }};
}

std::string AppId() {
    return ZindlesInit::Instance ? ZindlesInit::Instance->APP_ID : std::string();
}
std::string AppKey() {
    return ZindlesInit::Instance ? ZindlesInit::Instance->APP_KEY : std::string();
}
std::string ServerToken() {
    return ZindlesInit::Instance ? ZindlesInit::Instance->SERVER_API_TOKEN : std::string();
}

// A token or guest-account reply: a flat object whose named members are non-empty strings.
std::optional<std::map<std::string, std::string>> ReadTokens(const std::string& text,
                                                             std::initializer_list<const char*> required) {
    auto map = net::ParseStringMap(text);
    if (!map) return std::nullopt;
    for (const char* name : required) {
        auto it = map->find(name);
        if (it == map->end() || it->second.empty()) return std::nullopt;
    }
    return map;
}

}  // namespace

bool Zindles::IsAuthorized() const {
    return session && session->IsAuthorized();
}

void Zindles::RegisterDeepLinkHandlers() {
    // Through Instance: the handlers are static and outlive any one component.
    ZindlesWebView::OnDeepLink = [](const std::string& url, bool isExternalBrowser) {
        if (Instance) Instance->DeepLink(url, isExternalBrowser);
    };
    ZindlesWebView::OnDeepLinkWebGL = [](const std::map<std::string, std::string>& params) {
        if (Instance) Instance->DeepLinkWebGL(params);
    };
}

void Zindles::KeepAuthorizationCallbacks(OnAuthorizationSuccessDelegate success,
                                         OnAuthorizationFailedDelegate failed) {
    AuthCallbacks callbacks = ReportOnce(std::move(success), std::move(failed));
    OnAuthorizationSuccess = callbacks.success;
    OnAuthorizationFailed = callbacks.failed;
}

void Zindles::OpenAuthorization(bool forceExternalBrowser) {
    OnAuthorizationStart.Raise();
    // The external browser (with the token panel) only in the development host; a played game
    // always opens the page in the in-app web view.
    if (forceExternalBrowser && ZindlesEditor::IsDevelopmentHost()) {
        ZindlesEditor::Create();
        AuthorizeEditor();
        return;
    }
    AuthorizeExternal();
}

void Zindles::Authorize(OnAuthorizationSuccessDelegate OnSuccessDelegate,
                        OnAuthorizationFailedDelegate OnFailedDelegate, bool forceExternalBrowser) {
    session = std::make_unique<ZindlesSession>();
    KeepAuthorizationCallbacks(std::move(OnSuccessDelegate), std::move(OnFailedDelegate));
    if (IsAuthorized()) {
        // The first call that needs an access token obtains one by its retry after a refresh.
        if (auto success = OnAuthorizationSuccess) success();
        return;
    }
    OpenAuthorization(forceExternalBrowser);
}

void Zindles::SignIn(OnAuthorizationSuccessDelegate OnSuccessDelegate,
                     OnAuthorizationFailedDelegate OnFailedDelegate, bool forceExternalBrowser) {
    // The session object of whoever is signed in stays; the exchange replaces it once it succeeds.
    if (!session) session = std::make_unique<ZindlesSession>();
    KeepAuthorizationCallbacks(std::move(OnSuccessDelegate), std::move(OnFailedDelegate));
    OpenAuthorization(forceExternalBrowser);
}

void Zindles::AuthorizeEditor() {
    // Its URL carries the app key: the panel's unit opens it and never logs it.
    ZindlesEditor::OpenTokenPage();
}

void Zindles::AuthorizeExternal() {
    Log::Info("OAuth authorization");
    const std::string url = ZINDLES_URL() + "/oauth/authorize?response_type=code&client_id=" + AppId() +
                            "&redirect_uri=" + URL_SCHEME() + "&inline=true";
    Log::Info(url);
    ZindlesWebView* page = ZindlesWebView::OpenURL(url);
    // The cancel handlers stay as they are: closing this page reports nothing to this flow.
    RegisterDeepLinkHandlers();
    authorizationPage_ = page->pageId();
}

void Zindles::AuthorizationCodeReceived(const std::string& code) {
    if (!session) {
        // Deauthorize ran since the page was opened, or the code came with a launch of the game
        // that no authorization in this run asked for: there is no flow to finish.
        Log::Warning("An authorization code arrived while no authorization is under way; it is ignored");
        return;
    }
    // The stored session (a guest's Zindles among it) stays until the exchange has succeeded.
    StartRoutine(GetRefreshToken(code));
}

engine::Routine Zindles::GetRefreshToken(std::string code) {
    Log::Info("Get refresh token");
    OrderedJson body = OrderedJson::object();
    body["grant_type"] = "authorization_code";
    body["code"] = code;
    body["client_id"] = AppId();
    body["client_secret"] = AppKey();
    const std::string url = API_URL() + "/oauth/token";
    const std::uint64_t signOuts = signOuts_;
    auto request = WalletExchange::Send(url, net::ToJsonText(body), AuthorizationHeader());
    Log::Info(url);
    co_await *request;

    if (signOuts != signOuts_ || !session) {
        Log::Info("The token reply came after the user signed out; it is discarded");
        co_return;
    }
    const std::string error = WalletExchange::ErrorText(*request);
    if (!error.empty()) {
        Log::Error(error);
        if (auto failed = OnAuthorizationFailed) failed(error);
        co_return;
    }
    auto tokens = ReadTokens(request->ResponseText(), {"refresh_token", "access_token"});
    if (!tokens) {
        Log::Error(std::string(Error::UNREADABLE_REPLY_ERROR) + " (token exchange)");
        if (auto failed = OnAuthorizationFailed) failed(std::string(Error::UNREADABLE_REPLY_ERROR));
        co_return;
    }
    // Now, and only now, the new user replaces whoever was stored.
    if (session->IsGuestSession()) session->InvalidateGuestSession();
    session->SetRefreshToken((*tokens)["refresh_token"]);
    session->SetAccessToken((*tokens)["access_token"]);
    ForgetAccount();
    OnAccountChanged.Raise(AccountChange::SignedIn);
    if (auto success = OnAuthorizationSuccess) success();
}

void Zindles::ForgetAccount() {
    currentUser.reset();
    ++signOuts_;
    refreshInFlight_.reset();
}

void Zindles::EndGuestSession() {
    if (!session || !session->IsGuestSession()) return;
    Log::Error("The wallet service refused the guest's token; the guest session has ended");
    session->InvalidateGuestSession();
    ForgetAccount();
    OnAccountChanged.Raise(AccountChange::GuestSessionEnded);
}

engine::Routine Zindles::GetAccessToken(std::function<void()> OnSuccess,
                                        std::function<void(const std::string& error)> OnFailed) {
    Log::Info("Get Access token");
    if (!session) {
        Log::Error(Error::NO_SESSION_ERROR);
        if (OnFailed) OnFailed(std::string(Error::NO_SESSION_ERROR));
        co_return;
    }
    if (session->IsGuestSession()) {
        // The guest token is the access token.
        if (OnSuccess) OnSuccess();
        co_return;
    }
    if (!session->DoesHaveRefreshToken()) {
        Log::Error("Missing refresh token");
        if (OnFailed) OnFailed("Missing refresh token");
        co_return;
    }
    if (refreshInFlight_) {
        // One refresh at a time: a service that rotates refresh tokens refuses all but the first
        // of several sent together. Its answer is this call's too.
        const std::shared_ptr<QueryOutcome> flight = refreshInFlight_;
        co_await *flight;
        if (flight->error.empty()) {
            if (OnSuccess) OnSuccess();
        } else if (OnFailed) {
            OnFailed(flight->error);
        }
        co_return;
    }
    const auto flight = std::make_shared<QueryOutcome>();
    refreshInFlight_ = flight;
    // Those waiting on this refresh hear what its caller hears.
    auto finish = [this, flight](const std::string& error) {
        if (refreshInFlight_ == flight) refreshInFlight_.reset();
        if (error.empty()) {
            flight->Succeed();
        } else {
            flight->Fail(error);
        }
    };
    const std::uint64_t signOuts = signOuts_;
    auto request = SendTokenRefresh(session->RefreshToken());
    co_await *request;

    if (signOuts != signOuts_ || !session) {
        Log::Info("The token reply came after the user signed out; it is discarded");
        finish(std::string(Error::DEAUTHORIZED_ERROR));
        if (OnFailed) OnFailed(std::string(Error::DEAUTHORIZED_ERROR));
        co_return;
    }
    const std::string error = WalletExchange::ErrorText(*request);
    if (!error.empty()) {
        Log::Error(error);
        finish(error);
        // The service no longer knows the refresh token: the user is signed out. Told by the
        // status, whatever reason phrase came with it.
        if (request->StatusCode() == 401) {
            session->SetRefreshToken("");
            ForgetAccount();
            OnAccountChanged.Raise(AccountChange::UserSessionEnded);
        }
        if (OnFailed) OnFailed(error);
        co_return;
    }
    auto tokens = ReadTokens(request->ResponseText(), {"access_token"});
    if (!tokens) {
        Log::Error(std::string(Error::UNREADABLE_REPLY_ERROR) + " (token refresh)");
        finish(std::string(Error::UNREADABLE_REPLY_ERROR));
        if (OnFailed) OnFailed(std::string(Error::UNREADABLE_REPLY_ERROR));
        co_return;
    }
    // A service that rotates refresh tokens sends the next one with each refresh; the old one is
    // spent.
    if (auto next = tokens->find("refresh_token"); next != tokens->end() && !next->second.empty())
        session->SetRefreshToken(next->second);
    session->SetAccessToken((*tokens)["access_token"]);
    finish("");
    if (OnSuccess) OnSuccess();
}

void Zindles::RefreshTokenReceived(const std::string& token) {
    if (!session) session = std::make_unique<ZindlesSession>();
    // A stored guest's token would answer for the developer: the developer's token is tried
    // first, and the guest gives way only once it has worked.
    if (session->IsGuestSession()) {
        StartRoutine(TakeOverFromGuest(token));
        return;
    }
    session->SetRefreshToken(token);
    StartRoutine(GetAccessToken(
        [this] {
            if (auto success = OnAuthorizationSuccess) success();
        },
        [this](const std::string& error) {
            if (auto failed = OnAuthorizationFailed) failed(error);
        }));
}

std::shared_ptr<net::HttpRequest> Zindles::SendTokenRefresh(const std::string& refreshToken) {
    OrderedJson body = OrderedJson::object();
    body["grant_type"] = "refresh_token";
    body["refresh_token"] = refreshToken;
    body["client_id"] = AppId();
    body["client_secret"] = AppKey();
    const std::string url = API_URL() + "/oauth/token";
    auto request = WalletExchange::Send(url, net::ToJsonText(body), AuthorizationHeader());
    Log::Info(url);
    return request;
}

engine::Routine Zindles::TakeOverFromGuest(std::string refreshToken) {
    Log::Info("Get Access token");
    const std::uint64_t signOuts = signOuts_;
    auto request = SendTokenRefresh(refreshToken);
    co_await *request;
    if (signOuts != signOuts_ || !session) co_return;
    std::string error = WalletExchange::ErrorText(*request);
    auto tokens = error.empty() ? ReadTokens(request->ResponseText(), {"access_token"}) : std::nullopt;
    if (error.empty() && !tokens) error = std::string(Error::UNREADABLE_REPLY_ERROR);
    if (!error.empty()) {
        Log::Error(error);
        if (auto failed = OnAuthorizationFailed) failed(error);
        co_return;
    }
    // Now, and only now, the developer replaces the guest.
    session->InvalidateGuestSession();
    auto next = tokens->find("refresh_token");
    session->SetRefreshToken(next != tokens->end() && !next->second.empty() ? next->second : refreshToken);
    session->SetAccessToken((*tokens)["access_token"]);
    ForgetAccount();
    OnAccountChanged.Raise(AccountChange::SignedIn);
    if (auto success = OnAuthorizationSuccess) success();
}

void Zindles::Deauthorize() {
    ZindlesSession::Invalidate();
    ForgetAccount();
    session.reset();
    authorizationPage_.reset();
    OnAuthorizationStart.Clear();
    OnAuthorizationSuccess = nullptr;
    OnAuthorizationFailed = nullptr;

    // Transfers waiting for their page would otherwise never hear back: the list that a
    // redirect is matched against is gone.
    std::vector<std::shared_ptr<TransferAPIRequest>> dropped;
    for (auto& request : currentTransferAPIRequests)
        if (request->state_ == TransferAPIRequest::State::AwaitingApproval) dropped.push_back(request);
    currentTransferAPIRequests = {};
    if (!dropped.empty()) StartRoutine(FailDroppedTransfers(std::move(dropped)));

    Log::Info("Zindles user deauthorized");
}

void Zindles::AuthorizeGuest(OnAuthorizationSuccessDelegate OnSuccessDelegate,
                             OnAuthorizationFailedDelegate OnFailedDelegate) {
    session = std::make_unique<ZindlesSession>();
    if (session->DoesHaveRefreshToken()) {
        Log::Error(
            "Authorization error. Registered user session exist. Use Authorize User call instead, or "
            "Deauthorize "
            "Zindles user first");
        return;
    }
    KeepAuthorizationCallbacks(std::move(OnSuccessDelegate), std::move(OnFailedDelegate));
    if (IsAuthorized()) {
        if (auto success = OnAuthorizationSuccess) success();
        return;
    }
    OnAuthorizationStart.Raise();
    StartRoutine(CreateNewGuestUser());
}

engine::Routine Zindles::CreateNewGuestUser() {
    Log::Info("Create new guest account");
    const std::string url = API_URL() + "/new-guest";
    auto headers = AuthorizationHeader();
    headers["Authorization"] = "Bearer " + ServerToken();
    const std::uint64_t signOuts = signOuts_;
    auto request = WalletExchange::Send(url, std::string("{}"), std::move(headers));
    Log::Info(url);
    co_await *request;

    if (signOuts != signOuts_ || !session) {
        Log::Info("The guest account reply came after the user signed out; it is discarded");
        co_return;
    }
    const std::string error = WalletExchange::ErrorText(*request);
    if (!error.empty()) {
        Log::Error("Create new guest account failed: " + error);
        if (auto failed = OnAuthorizationFailed) failed(error);
        co_return;
    }
    auto tokens = ReadTokens(request->ResponseText(), {"access_token", "firebase_token"});
    if (!tokens) {
        Log::Error("Create new guest account failed: " + std::string(Error::UNREADABLE_REPLY_ERROR));
        if (auto failed = OnAuthorizationFailed) failed(std::string(Error::UNREADABLE_REPLY_ERROR));
        co_return;
    }
    session->SetGuestToken((*tokens)["access_token"]);
    session->SetGuestFirebaseToken((*tokens)["firebase_token"]);
    if (auto success = OnAuthorizationSuccess) success();
}

void Zindles::SignUp(OnAuthorizationSuccessDelegate OnSuccessDelegate,
                     OnAuthorizationFailedDelegate OnFailedDelegate, bool forceExternalBrowser) {
    // The code the page returns is exchanged on the session object; keep the one there is.
    if (!session) session = std::make_unique<ZindlesSession>();
    // The URL carries the guest token: it is opened, never logged.
    const std::string url = ZINDLES_URL() + "/guest?token=" + ZindlesSession().GuestToken() +
                            "&redirect_uri=" + URL_SCHEME() + "&inline=true" +
                            "&response_type=code&client_id=" + AppId();
    KeepAuthorizationCallbacks(std::move(OnSuccessDelegate), std::move(OnFailedDelegate));

    if (forceExternalBrowser) {
        if (ZindlesEditor::IsDevelopmentHost()) ZindlesEditor::Create();
        // The page returns through the game's launch URL (see OnApplicationFocus).
        engine::Application::OpenURL(url);
        authorizationPage_ = 0;
        return;
    }
    ZindlesWebView* page = ZindlesWebView::OpenURL(url);
    RegisterDeepLinkHandlers();
    authorizationPage_ = page->pageId();
    ZindlesWebView::OnCancelled.SubscribeUntilCleared([failed = OnAuthorizationFailed, id = page->pageId()] {
        // Its page is gone: no code of it can come any more.
        if (Instance && Instance->authorizationPage_ == id) Instance->authorizationPage_.reset();
        failed("User canceled");
        ZindlesWebView::OnCancelled.Clear();
    });
}

}  // namespace ZindlesSDK

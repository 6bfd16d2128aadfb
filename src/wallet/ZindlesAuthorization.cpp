// Authorization, tokens, guest accounts and sign-up.
#include "engine/Application.h"
#include "engine/Log.h"
#include "net/HttpRequest.h"
#include "net/Json.h"
#include "wallet/Error.h"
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

void Zindles::Authorize(OnAuthorizationSuccessDelegate OnSuccessDelegate,
                        OnAuthorizationFailedDelegate OnFailedDelegate, bool forceExternalBrowser) {
    // The external browser (with the token panel) only in the development host; a played game
    // always opens the page in the in-app web view.
    const bool editorLogin = forceExternalBrowser && ZindlesEditor::IsDevelopmentHost();
    session = std::make_unique<ZindlesSession>();
    AuthCallbacks callbacks = ReportOnce(std::move(OnSuccessDelegate), std::move(OnFailedDelegate));
    OnAuthorizationSuccess = callbacks.success;
    OnAuthorizationFailed = callbacks.failed;

    if (IsAuthorized()) {
        // The first call that needs an access token obtains one by its retry after a refresh.
        if (auto success = OnAuthorizationSuccess) success();
        return;
    }
    OnAuthorizationStart.Raise();
    if (editorLogin) {
        ZindlesEditor::Create();
        AuthorizeEditor();
        return;
    }
    AuthorizeExternal();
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
    ZindlesWebView::OpenURL(url);
    // The cancel handlers stay as they are: closing this page reports nothing to this flow.
    RegisterDeepLinkHandlers();
}

void Zindles::AuthorizationCodeReceived(const std::string& code) {
    if (!session) {
        // Deauthorize ran since the page was opened, or the code came with a launch of the game
        // that no authorization in this run asked for: there is no flow to finish.
        Log::Warning("An authorization code arrived while no authorization is under way; it is ignored");
        return;
    }
    if (session->IsGuestSession()) session->InvalidateGuestSession();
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
    const std::string& error = request->Error();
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
    session->SetRefreshToken((*tokens)["refresh_token"]);
    session->SetAccessToken((*tokens)["access_token"]);
    if (auto success = OnAuthorizationSuccess) success();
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
    OrderedJson body = OrderedJson::object();
    body["grant_type"] = "refresh_token";
    body["refresh_token"] = session->RefreshToken();
    body["client_id"] = AppId();
    body["client_secret"] = AppKey();
    const std::string url = API_URL() + "/oauth/token";
    const std::uint64_t signOuts = signOuts_;
    auto request = WalletExchange::Send(url, net::ToJsonText(body), AuthorizationHeader());
    Log::Info(url);
    co_await *request;

    if (signOuts != signOuts_ || !session) {
        Log::Info("The token reply came after the user signed out; it is discarded");
        if (OnFailed) OnFailed(std::string(Error::DEAUTHORIZED_ERROR));
        co_return;
    }
    const std::string& error = request->Error();
    if (!error.empty()) {
        Log::Error(error);
        // The service no longer knows the refresh token: the user is signed out.
        if (error == Error::UNAUTHORIZED_ERROR) session->SetRefreshToken("");
        if (OnFailed) OnFailed(error);
        co_return;
    }
    auto tokens = ReadTokens(request->ResponseText(), {"access_token"});
    if (!tokens) {
        Log::Error(std::string(Error::UNREADABLE_REPLY_ERROR) + " (token refresh)");
        if (OnFailed) OnFailed(std::string(Error::UNREADABLE_REPLY_ERROR));
        co_return;
    }
    session->SetAccessToken((*tokens)["access_token"]);
    if (OnSuccess) OnSuccess();
}

void Zindles::RefreshTokenReceived(const std::string& token) {
    if (!session) session = std::make_unique<ZindlesSession>();
    session->SetRefreshToken(token);
    StartRoutine(GetAccessToken(
        [this] {
            if (auto success = OnAuthorizationSuccess) success();
        },
        [this](const std::string& error) {
            if (auto failed = OnAuthorizationFailed) failed(error);
        }));
}

void Zindles::Deauthorize() {
    ZindlesSession::Invalidate();
    currentUser.reset();
    session.reset();
    OnAuthorizationStart.Clear();
    OnAuthorizationSuccess = nullptr;
    OnAuthorizationFailed = nullptr;
    ++signOuts_;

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
    AuthCallbacks callbacks = ReportOnce(std::move(OnSuccessDelegate), std::move(OnFailedDelegate));
    OnAuthorizationSuccess = callbacks.success;
    OnAuthorizationFailed = callbacks.failed;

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
    const std::string& error = request->Error();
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
    AuthCallbacks callbacks = ReportOnce(std::move(OnSuccessDelegate), std::move(OnFailedDelegate));
    OnAuthorizationSuccess = callbacks.success;
    OnAuthorizationFailed = callbacks.failed;

    if (forceExternalBrowser) {
        if (ZindlesEditor::IsDevelopmentHost()) ZindlesEditor::Create();
        // The page returns through the game's launch URL (see OnApplicationFocus).
        engine::Application::OpenURL(url);
        return;
    }
    ZindlesWebView::OpenURL(url);
    RegisterDeepLinkHandlers();
    ZindlesWebView::OnCancelled.SubscribeUntilCleared([failed = callbacks.failed] {
        failed("User canceled");
        ZindlesWebView::OnCancelled.Clear();
    });
}

}  // namespace ZindlesSDK

// Lifecycle, PlayFab sign-in, the wallet session, user details and balance.
#include "bridge/VexaBridge.h"

#include <charconv>

#include "engine/Application.h"
#include "engine/Archive.h"
#include "engine/Configuration.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "playfab/PlayFabClientAPI.h"
#include "playfab/PlayFabSettings.h"
#include "wallet/Zindles.h"
#include "wallet/ZindlesSession.h"

namespace Velloran {

namespace {

using engine::Configuration;
using engine::Log;
using ZindlesSDK::Zindles;

// The error text where Zindles::Instance is null. The start sequence and Login report it as a
// failed login, the detail and balance requests as a failed request.
constexpr const char* kNoWalletClient = "No wallet client in this run";

bool IsLoopbackHost(std::string_view host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

// The session ticket goes to this address: HTTPS, or plain HTTP to this machine (the local
// services) only.
bool IsAcceptableServiceUrl(std::string_view url) {
    if (url.starts_with("https://")) return true;
    if (!url.starts_with("http://")) return false;
    std::string_view rest = url.substr(7);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (rest.find('@') != std::string_view::npos) return false;
    // An IPv6 address holds colons of its own, so its host ends at the closing bracket and not at
    // the first colon: "[::1]:8080" gives "[::1]". A missing bracket is refused.
    if (rest.starts_with('[')) {
        auto close = rest.find(']');
        return close != std::string_view::npos && IsLoopbackHost(rest.substr(0, close + 1));
    }
    return IsLoopbackHost(rest.substr(0, rest.find(':')));
}

}  // namespace

// --- Lifecycle ---------------------------------------------------------------------------

void VexaBridge::Serialize(engine::Archive& a) {
    // playFabBaseUrl is not among the fields, so a scene cannot set where the session ticket is
    // sent.
    a.Field("playFabTitleId", playFabTitleId);
    a.Field("priceForExtraLife", priceForExtraLife);
    a.Field("deauthorizeByDefault", deauthorizeByDefault);
}

// Overrides only the settings whose keys are present. It must run before StartSequence, which
// hands the title and address to PlayFab once.
void VexaBridge::ApplyConfiguration() {
    if (auto id = Configuration::Find("playfab.title_id")) playFabTitleId = *id;
    if (auto url = Configuration::Find("playfab.base_url")) {
        // An empty value is accepted and means PlayFab's own address; a refused one is cleared to
        // the same effect.
        if (url->empty() || IsAcceptableServiceUrl(*url)) {
            playFabBaseUrl = *url;
        } else {
            Log::Error(
                "playfab.base_url is neither HTTPS nor on this machine; PlayFab's own address is used");
            playFabBaseUrl.clear();
        }
    }
    if (auto price = Configuration::Find("bridge.price_for_extra_life")) {
        std::int32_t value = 0;
        auto [end, ec] = std::from_chars(price->data(), price->data() + price->size(), value);
        // The whole text must be a number that fits 32 bits. "250" is taken; "250x" stops before
        // the end, "3000000000" is out of range and "0" is not above zero. A refused value leaves
        // the scene's price in place.
        if (ec == std::errc() && end == price->data() + price->size() && value > 0) {
            priceForExtraLife = value;
        } else {
            Log::Error("bridge.price_for_extra_life must be a whole number above 0, not \"" + *price + "\"");
        }
    }
    if (Configuration::Has("bridge.deauthorize_by_default"))
        deauthorizeByDefault = Configuration::GetBool("bridge.deauthorize_by_default", deauthorizeByDefault);
}

// Keeps a single bridge. A later one, such as that of a scene loaded again, removes its own scene
// object and leaves _instance alone; an instance already destroyed is replaced.
void VexaBridge::OnCreate() {
    if (_instance && _instance != this && !_instance->IsDestroyed()) {
        Log::Warning("A second VexaBridge was removed; the first one stays");
        lifetime_.End();
        engine::Destroy(&sceneObject());
        return;
    }
    _instance = this;
    // One bridge serves the whole run: the game scene and the menus read it after loads.
    engine::KeepAcrossScenes(&sceneObject());
}

// The wallet's account changes are followed only while the component is enabled; OnDisabled drops
// the same connection.
void VexaBridge::OnEnabled() {
    accountChanged_ = Zindles::OnAccountChanged.Subscribe(
        [this](Zindles::AccountChange change) { Zindles_OnAccountChanged(change); });
}

void VexaBridge::OnDisabled() {
    Zindles::OnAccountChanged.Unsubscribe(accountChanged_);
}

void VexaBridge::Start() {
    // A second bridge on its way out must not sign in as well.
    if (_instance != this) return;
    StartRoutine(StartSequence());
}

// Ends the lifetime guarding the service callbacks, which capture this. The pointer is cleared
// only by the bridge it points to, so the removal of a second one does not take the first away.
void VexaBridge::OnDestroyed() {
    lifetime_.End();
    if (_instance == this) _instance = nullptr;
}

// Title and address are set before the first request needs them. From Authenticate on, each step
// is started by the answer to the one before: device sign-in, player profile, then the wallet
// session.
engine::Routine VexaBridge::StartSequence() {
    PlayFab::PlayFabSettings::SetTitleId(playFabTitleId);
    if (!playFabBaseUrl.empty()) PlayFab::PlayFabSettings::SetBaseUrl(playFabBaseUrl);
    co_await engine::WaitSeconds{0.5f};
    isStartupSequence = true;
    Authenticate();
}

// --- Class-level members -----------------------------------------------------------------

bool VexaBridge::IsGuest() {
    return _instance && _instance->isGuest;
}

VexaBridge::UserPtr VexaBridge::CurrentUser() {
    return _instance ? _instance->currentUser : nullptr;
}

std::int64_t VexaBridge::Balance() {
    return _instance ? _instance->balance : 0;
}

bool VexaBridge::CanUseZindlesForLife() {
    // With a price of 100, a balance of 100 gives false and 101 gives true.
    return _instance && _instance->balance > static_cast<std::int64_t>(_instance->priceForExtraLife);
}

std::optional<PlayFab::ClientModels::PlayerProfileModel> VexaBridge::PlayerProfile() {
    return _instance ? _instance->playerProfile : std::nullopt;
}

void VexaBridge::ZindlesLogin(bool loginAsGuest) {
    if (!_instance) {
        Log::Warning("No bridge in this run; the login is not started");
        return;
    }
    _instance->Login(loginAsGuest);
}

// Clears the login flags first, so that neither outlives the session. The user and the balance are
// forgotten even when there is no wallet client to sign out.
void VexaBridge::ZindlesLogout() {
    if (_instance) {
        _instance->playerLoginInProgress_ = false;
        _instance->userLoginInProgress_ = false;
    }
    if (Zindles* wallet = Zindles::Instance) {
        wallet->Deauthorize();
    } else {
        Log::Error(kNoWalletClient);
    }
    if (_instance) _instance->ForgetAccount();
}

// Raises the balance event with 0 so that screens drop the old number. The guest flags are left as
// they are.
void VexaBridge::ForgetAccount() {
    currentUser.reset();
    balance = 0;
    OnBalanceUpdated.Raise(balance);
}

void VexaBridge::Zindles_OnAccountChanged(Zindles::AccountChange change) {
    using Change = Zindles::AccountChange;
    switch (change) {
        case Change::SignedIn:
            // A login of the bridge's own goes on in its success callback.
            if (playerLoginInProgress_) return;
            // Reached when the sign-in did not come from a login of the bridge, for example from
            // another screen. The flags are set before GetUserDetails because OnLogin passes them
            // on.
            Log::Info("The wallet signed a user in");
            isNeverAuthorized = false;
            isGuest = false;
            GetUserDetails();
            RefreshUserBalance();
            return;
        case Change::GuestSessionEnded:
        case Change::UserSessionEnded:
            playerLoginInProgress_ = false;
            userLoginInProgress_ = false;
            // The account is cleared before the message and the Fail status go out, so a listener
            // that reads the bridge on either finds no user and a balance of 0.
            ForgetAccount();
            LogMessage(change == Change::GuestSessionEnded
                           ? "The guest session has ended. Play as a guest to start a new one."
                           : "Your session has ended. Please sign in again.",
                       true);
            SetLoginStatus(LoginStatus::Fail);
            return;
        case Change::LedgerMoved:
            // A balance can only be asked for while somebody is signed in.
            if (Zindles* wallet = Zindles::Instance; wallet && wallet->IsAuthorized()) RefreshUserBalance();
            return;
    }
}

void VexaBridge::RefreshUserBalance() {
    if (!_instance) {
        Log::Warning("No bridge in this run; the balance is not refreshed");
        return;
    }
    // Tells screens that a refresh is under way. The stored balance is not touched, so Balance()
    // and CanUseZindlesForLife() keep using the last known number until the answer arrives.
    OnBalanceUpdated.Raise(-1);
    _instance->GetUserBalance();
}

// --- PlayFab sign-in ---------------------------------------------------------------------

void VexaBridge::Authenticate() {
    LogMessage("Starting with Authentication");
    PlayfabSignInWithGoogle();
}

// Signs in with the device's unique identifier, not with a Google account. CreateAccount lets a
// device PlayFab has not seen before succeed as well, with a new account.
void VexaBridge::PlayfabSignInWithGoogle() {
    PlayFab::ClientModels::LoginWithAndroidDeviceIDRequest request;
    request.AndroidDeviceId = engine::Application::deviceUniqueIdentifier();
    request.CreateAccount = true;
    PlayFab::PlayFabClientAPI::LoginWithAndroidDeviceID(
        request,
        lifetime_.Guard([this](const PlayFab::ClientModels::LoginResult& r) { OnPlayFabSignInSuccess(r); }),
        lifetime_.Guard([this](const PlayFab::PlayFabError& e) { OnPlayFabError(e); }));
}

// The custom ID is fixed, so all runs signing in this way share one PlayFab account within a
// title.
void VexaBridge::AuthenticateEditor() {
    PlayFab::ClientModels::LoginWithCustomIDRequest request;
    request.CustomId = "EditorUser";
    request.CreateAccount = true;
    PlayFab::PlayFabClientAPI::LoginWithCustomID(
        request,
        lifetime_.Guard([this](const PlayFab::ClientModels::LoginResult& r) { OnPlayFabSignInSuccess(r); }),
        lifetime_.Guard([this](const PlayFab::PlayFabError& e) { OnPlayFabError(e); }));
}

void VexaBridge::OnPlayFabSignInSuccess(const PlayFab::ClientModels::LoginResult& result) {
    // The session ticket and entity token are masked in this form.
    Log::Info(PlayFab::ClientModels::ToLogJson(result));
    // Must be stored before GetPlayerProfile, which puts it in its request.
    playFabId = result.PlayFabId;
    LogMessage("[PlayFab] Successful sign in");
    GetPlayerProfile();
}

// Serves both the sign-in and the profile request. The player sees the short text; the full report
// goes only to the log. The start sequence ends here, since only a received profile leads on to
// the wallet.
void VexaBridge::OnPlayFabError(const PlayFab::PlayFabError& error) {
    LogMessage("[PlayFab]: " + error.ToString(), true);
    Log::Error(error.GenerateErrorReport());
}

void VexaBridge::GetPlayerProfile() {
    PlayFab::ClientModels::GetPlayerProfileRequest request;
    request.PlayFabId = playFabId;
    PlayFab::PlayFabClientAPI::GetPlayerProfile(
        request, lifetime_.Guard([this](const PlayFab::ClientModels::GetPlayerProfileResult& r) {
            GetPlayerProfileSuccess(r);
        }),
        lifetime_.Guard([this](const PlayFab::PlayFabError& e) { OnPlayFabError(e); }));
}

// The profile is kept in every case; the checks below only decide whether the start sequence still
// brings up a wallet session.
void VexaBridge::GetPlayerProfileSuccess(const PlayFab::ClientModels::GetPlayerProfileResult& result) {
    playerProfile = result.PlayerProfile;
    if (!isStartupSequence) return;  // the player has logged in meanwhile
    if (playerLoginInProgress_) {
        // A second session brought up now would replace the one the player is signing in to.
        Log::Info("A login chosen by the player is under way; the start sequence leaves the wallet to it");
        return;
    }
    AuthenticateZindles();
}

// --- Wallet session ----------------------------------------------------------------------

void VexaBridge::AuthenticateZindles() {
    Zindles* wallet = Zindles::Instance;
    if (deauthorizeByDefault) {
        if (wallet) {
            wallet->Deauthorize();
        } else {
            Log::Error(kNoWalletClient);
        }
        return;
    }
    if (!wallet) {
        ZindlesLoginFailure(kNoWalletClient);
        return;
    }
    ZindlesSDK::ZindlesSession stored;
    if (stored.IsAuthorized()) {
        if (stored.IsGuestSession()) {
            Log::Info("Guest login");
            // The flags are set before the request, because OnLogin reports them once the user
            // details have arrived. A guest counts as never authorized, whether stored or new.
            isNeverAuthorized = true;
            isGuest = true;
        } else {
            Log::Info("Previous logged in as user");
            isNeverAuthorized = false;
            isGuest = false;
        }
        wallet->Authorize(lifetime_.Guard([this] { ZindlesLoginSuccess(); }),
                          lifetime_.Guard([this](const std::string& e) { ZindlesLoginFailure(e); }), false);
        return;
    }
    Log::Info("First time, unauthorized");
    isNeverAuthorized = true;
    isGuest = true;
    wallet->AuthorizeGuest(lifetime_.Guard([this] { ZindlesLoginSuccess(); }),
                           lifetime_.Guard([this](const std::string& e) { ZindlesLoginFailure(e); }));
}

// Starts a login the player chose. Started is raised before the wallet is looked for, so without
// one the screens see Started and then Fail.
void VexaBridge::Login(bool loginAsGuest) {
    isNeverAuthorized = false;
    SetLoginStatus(LoginStatus::Started);
    Zindles* wallet = Zindles::Instance;
    if (!wallet) {
        ZindlesLoginFailure(kNoWalletClient);
        return;
    }
    auto onSuccess = lifetime_.Guard([this] { ZindlesLoginSuccess(); });
    auto onFailure = lifetime_.Guard([this](const std::string& e) { ZindlesLoginFailure(e); });
    // Set before the wallet is called, so that a SignedIn change during this login is left to
    // ZindlesLoginSuccess and the details are not requested twice.
    playerLoginInProgress_ = true;
    if (loginAsGuest) {
        // A session already stored is resumed; a new guest is opened only when there is none.
        if (ZindlesSDK::ZindlesSession().IsAuthorized()) {
            wallet->Authorize(onSuccess, onFailure, false);
        } else {
            wallet->AuthorizeGuest(onSuccess, onFailure);
        }
        isGuest = true;
    } else {
        // Whoever is stored (a guest and the guest's Zindles) stays until the user's code
        // exchange has succeeded; a closed page or a failed exchange leaves them as they were.
        userLoginInProgress_ = true;
        wallet->SignIn(onSuccess, onFailure, true);
    }
}

// Without a wallet client it does nothing and raises no status. isNeverAuthorized changes only on
// success, so giving up leaves it as it was.
void VexaBridge::SignUp() {
    Zindles* wallet = Zindles::Instance;
    if (!wallet) return;
    SetLoginStatus(LoginStatus::Started);
    playerLoginInProgress_ = true;
    userLoginInProgress_ = true;
    wallet->SignUp(lifetime_.Guard([this] {
        isNeverAuthorized = false;
        ZindlesLoginSuccess();
    }),
                   lifetime_.Guard([this](const std::string& error) {
                       // The instance is read again, since the answer may arrive long after the
                       // call.
                       Zindles* w = Zindles::Instance;
                       // A closed page leaves the guest signed in; so does a failed exchange.
                       if (w && w->IsAuthorized()) {
                           // The flags are cleared by hand here because ZindlesLoginFailure, which
                           // would also raise Fail, is not called while somebody is still signed
                           // in.
                           playerLoginInProgress_ = false;
                           userLoginInProgress_ = false;
                           LogMessage("Sign up: " + error, true);
                       } else {
                           ZindlesLoginFailure(error);
                       }
                   }));
}

void VexaBridge::SetLoginStatus(LoginStatus status) {
    OnLoginStatusChanged.Raise(status);
}

// The common end of every successful login. A guest who signs in as a user has isGuest true and
// userLoginInProgress_ true, and leaves with isGuest false; a resumed session keeps the flag its
// caller set. This must come before the flags are cleared and before the details are requested, as
// OnLogin reports isGuest.
void VexaBridge::ZindlesLoginSuccess() {
    if (userLoginInProgress_) isGuest = false;
    userLoginInProgress_ = false;
    playerLoginInProgress_ = false;
    SetLoginStatus(LoginStatus::Success);
    GetUserDetails();
    RefreshUserBalance();
    // A player profile arriving after this no longer starts a wallet session of its own.
    isStartupSequence = false;
}

// Leaves isGuest, the user and the balance alone, so a guest whose user sign-in failed is still
// shown as the guest.
void VexaBridge::ZindlesLoginFailure(const std::string& error) {
    playerLoginInProgress_ = false;
    userLoginInProgress_ = false;
    Log::Errorf("Login Failure: {0}", error);
    SetLoginStatus(LoginStatus::Fail);
}

// The login status is already Success by the time this runs after a login; OnLogin follows only
// when the details arrive. A failure is logged and raises no event.
void VexaBridge::GetUserDetails() {
    Zindles* wallet = Zindles::Instance;
    if (!wallet) {
        GetUserDetailsFailure(kNoWalletClient);
        return;
    }
    wallet->GetUserDetails(lifetime_.Guard([this](const UserPtr& user) { GetUserDetailsSuccess(user); }),
                           lifetime_.Guard([this](const std::string& e) { GetUserDetailsFailure(e); }));
}

void VexaBridge::GetUserDetailsSuccess(const UserPtr& user) {
    // Stored before the event, so a listener calling CurrentUser() gets the user it was just told
    // about.
    currentUser = user;
    OnLogin.Raise(isNeverAuthorized, isGuest, user);
}

void VexaBridge::GetUserDetailsFailure(const std::string& error) {
    Log::Errorf("Zindles User Details: {0}", error);
}

void VexaBridge::GetUserBalance() {
    Zindles* wallet = Zindles::Instance;
    if (!wallet) {
        OnAccountBalanceFailure(kNoWalletClient);
        return;
    }
    wallet->GetAccountBalance(
        lifetime_.Guard([this](const BalancePtr& record) { OnAccountBalanceSuccess(record); }),
        lifetime_.Guard([this](const std::string& e) { OnAccountBalanceFailure(e); }));
}

void VexaBridge::OnAccountBalanceSuccess(const BalancePtr& record) {
    // An answer without a record is treated as a failure, which keeps the last known balance.
    if (!record) {
        OnAccountBalanceFailure("The balance reply held no record");
        return;
    }
    // Stored before the event, so Balance() and the number passed to listeners agree.
    balance = record->zindles;
    OnBalanceUpdated.Raise(balance);
}

void VexaBridge::OnAccountBalanceFailure(const std::string& error) {
    Log::Errorf("Zindles Account Balance: {0}", error);
}

// The flag picks the log level and also travels with the event, so listeners can show errors
// differently.
void VexaBridge::LogMessage(const std::string& message, bool isError) {
    if (isError) {
        Log::Error(message);
    } else {
        Log::Info(message);
    }
    OnMessageUpdate.Raise(message, isError);
}

}  // namespace Velloran

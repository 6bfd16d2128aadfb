/*
 * Connects the menu's widgets to the bridge in both directions. Button presses become bridge
 * calls, and the answers come back later as bridge events that fill labels, rows and popups, so no
 * button handler waits for a result. Listeners and subscriptions are made when the component is
 * enabled and taken back when it is disabled. Screen changes caused by login events pass through a
 * single deferred slot, which holds them back during a match and is emptied after a scene load.
 */
#include "bridge/VexaBridgeUI.h"

#include <utility>
#include <vector>

#include "bridge/LeaderboardItemUI.h"
#include "engine/Application.h"
#include "engine/Archive.h"
#include "engine/Configuration.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Navigation.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPopup.h"
#include "wallet/Zindles.h"

namespace Velloran {

namespace {

using engine::Log;
using engine::ui::Navigation;

// A copy of a row template (its object, children and components), at the top of the open
// scene; the caller places it.
engine::SceneObject* CopyOf(engine::SceneObject& original) {
    auto copy = engine::SceneFile::Read(engine::SceneFile::Write({&original}), "leaderboard row");
    return copy.ok && !copy.objects.empty() ? copy.objects.front() : nullptr;
}

// A button left unset in the scene is skipped, so a menu may lack some of them.
void Listen(engine::ui::Button* b, std::function<void()> action) {
    if (b) b->onClick().AddListener(std::move(action));
}

// While the match scene is open the menu's screens stay out of play.
bool InMatch() {
    return engine::SceneManager::GetActiveScene().name() == "Game";
}

// Removes every listener, including those added elsewhere, so it suits only buttons that no one
// else listens to. A button can be destroyed before this component is disabled, hence the second
// check.
void Forget(engine::ui::Button* b) {
    if (b && !b->IsDestroyed()) b->onClick().RemoveAllListeners();
}

}  // namespace

// gameOverPopup is left out because it is looked up anew at each game over.
void VexaBridgeUI::Serialize(engine::Archive& a) {
    a.Field("guestLoginButton", guestLoginButton);
    a.Field("loginButton", loginButton);
    a.Field("logoutButton", logoutButton);
    a.Field("playButton", playButton);
    a.Field("howToPlayButton", howToPlayButton);
    a.Field("vexaLinkButton", vexaLinkButton);
    a.Field("usernameText", usernameText);
    a.Field("balanceText", balanceText);
    a.Field("leaderboardItemTemplate", leaderboardItemTemplate);
    a.Field("leaderboardContentTransform", leaderboardContentTransform);
    a.Field("leaderboardButton", leaderboardButton);
    a.Field("signUpButton", signUpButton);
    a.Field("vexaLinkUrl", vexaLinkUrl);
}

void VexaBridgeUI::OnCreate() {
    // The menus serve the match scene too (its game-over popup), so they outlive every load.
    engine::KeepAcrossScenes(&transform().root().sceneObject());
}

// Everything added here needs its counterpart in OnDisabled; otherwise enabling the component
// again would make one press or event act twice.
void VexaBridgeUI::OnEnabled() {
    Listen(guestLoginButton, [this] { GuestLogin(); });
    Listen(loginButton, [this] { ZindlesLogin(); });
    Listen(logoutButton, [this] { Logout(); });
    Listen(playButton, [this] { StartGame(); });
    Listen(howToPlayButton, [this] { HowToPlay(); });
    Listen(vexaLinkButton, [this] { OpenVexaLink(); });
    // These two may carry other listeners (a navigation event), which stay.
    if (leaderboardButton)
        leaderboardListener_ = leaderboardButton->onClick().AddListener([this] { DisplayLeaderboard(); });
    if (signUpButton) signUpListener_ = signUpButton->onClick().AddListener([this] { SignUp(); });

    connections_ += VexaBridge::OnMessageUpdate.Subscribe(
        [this](const std::string& m, bool e) { VexaBridge_OnMessageUpdate(m, e); });
    connections_ += VexaBridge::OnLoginStatusChanged.Subscribe(
        [this](LoginStatus s) { VexaBridge_OnLoginStatusChanged(s); });
    connections_ +=
        VexaBridge::OnLogin.Subscribe([this](bool first, bool guest, const VexaBridge::UserPtr& u) {
            VexaBridge_OnLogin(first, guest, u);
        });
    connections_ +=
        VexaBridge::OnBalanceUpdated.Subscribe([this](std::int64_t b) { VexaBridge_OnBalanceUpdated(b); });
    connections_ += VexaBridge::OnLeaderboardHandlerStatusChanged.Subscribe(
        [this](const PlayFab::ClientModels::GetLeaderboardResult& r) {
            VexaBridge_OnLeaderboardHandlerStatusChanged(r);
        });
    connections_ += VexaBridge::OnGameOver.Subscribe(
        [this](const std::string& score, bool used, const VexaBridge::GameCallback& home,
               const VexaBridge::GameCallback& zindles, const VexaBridge::GameCallback& ads) {
            VexaBridge_OnGameOver(score, used, home, zindles, ads);
        });
    // Each scene load is a chance to deliver a held-back menu event; the handler itself checks
    // whether the match is still open.
    connections_ +=
        engine::SceneManager::sceneLoaded.Subscribe([this](const std::string&) { SendDeferredMenuEvent(); });
}

void VexaBridgeUI::OnDisabled() {
    for (engine::ui::Button* b :
         {guestLoginButton, loginButton, logoutButton, playButton, howToPlayButton, vexaLinkButton})
        Forget(b);
    // Removal goes by id here, unlike for the six buttons above, so that the navigation listeners
    // survive.
    if (leaderboardButton && !leaderboardButton->IsDestroyed())
        leaderboardButton->onClick().RemoveListener(leaderboardListener_);
    if (signUpButton && !signUpButton->IsDestroyed()) signUpButton->onClick().RemoveListener(signUpListener_);
    connections_.Disconnect();
}

void VexaBridgeUI::SendMenuEvent(const std::string& name) {
    if (InMatch()) {
        // A newer event replaces the one being held. If a login fails and then succeeds during a
        // match, only "OnLogin" is sent afterwards.
        deferredMenuEvent_ = name;
        return;
    }
    // An event sent directly makes any held one out of date; without this, the older event would
    // follow at the next scene load and move the menu back.
    deferredMenuEvent_.clear();
    Navigation::SendGameEvent(name);
}

void VexaBridgeUI::SendDeferredMenuEvent() {
    if (deferredMenuEvent_.empty() || InMatch()) return;
    // The slot is emptied before the event goes out, so anything the event sets off cannot send it
    // a second time.
    Navigation::SendGameEvent(std::exchange(deferredMenuEvent_, {}));
}

// --- Buttons ------------------------------------------------------------------------------

void VexaBridgeUI::GuestLogin() {
    VexaBridge::ZindlesLogin(true);
}

void VexaBridgeUI::ZindlesLogin() {
    VexaBridge::ZindlesLogin(false);
}

void VexaBridgeUI::StartGame() {
    Navigation::SendGameEvent("StartGame");
    engine::SceneManager::LoadScene("Game");
}

void VexaBridgeUI::HowToPlay() {
    if (engine::ui::UIPopup* popup = Navigation::GetPopup("HowToPlay")) popup->Show();
}

// The first source that is not empty wins: the configuration, then the scene setting, then the
// wallet service. A configuration entry that exists but is empty counts as not set.
std::string VexaBridgeUI::VexaLinkUrl() const {
    if (auto configured = engine::Configuration::Find("bridge.vexa_link_url");
        configured && !configured->empty())
        return *configured;
    if (!vexaLinkUrl.empty()) return vexaLinkUrl;
    return ZindlesSDK::Zindles::ZINDLES_URL();
}

void VexaBridgeUI::OpenVexaLink() {
    std::string url = VexaLinkUrl();
    // Only web addresses go to the desktop's opener.
    if (!url.starts_with("https://") && !url.starts_with("http://")) {
        Log::Warning("The wallet maker's link is not a web address; nothing is opened");
        return;
    }
    if (!engine::Application::OpenURL(url) && VexaBridge::_instance)
        VexaBridge::_instance->LogMessage("No web browser could be started to open " + url, true);
}

// Guests are asked first, because logging out costs them their Zindles. Without the confirmation
// popup a guest's logout does not take place at all. Other players are logged out at once.
void VexaBridgeUI::Logout() {
    if (VexaBridge::IsGuest()) {
        engine::ui::UIPopup* popup = Navigation::GetPopup("YesAndNo");
        if (!popup) return;
        popup->SetLabelsTexts({"Guest Mode", "You will lose all your Zindles, when you logout. Proceed?"});
        popup->SetButtonsLabels({"Logout", "Cancel"});
        // The callbacks are in the order of the labels: the first belongs to "Logout", the second
        // to "Cancel". They run after this method has returned, so they capture the popup pointer
        // by value.
        popup->SetButtonsCallbacks({[this, popup] {
                                        VexaBridge::ZindlesLogout();
                                        Navigation::SendGameEvent("OnLogout");
                                        ClearAccountPanel();
                                        popup->Hide();
                                    },
                                    [popup] { popup->Hide(); }});
        popup->Show();
        return;
    }
    VexaBridge::ZindlesLogout();
    Navigation::SendGameEvent("OnLogout");
    ClearAccountPanel();
}

void VexaBridgeUI::ClearAccountPanel() {
    if (usernameText) usernameText->SetText("");
    if (balanceText) balanceText->SetText("");
}

void VexaBridgeUI::SignUp() {
    if (VexaBridge* bridge = VexaBridge::_instance) bridge->SignUp();
}

// Empties the list and then asks for a new board. The rows appear only when the leaderboard event
// arrives, so the list stays empty until then, and also if the request fails.
void VexaBridgeUI::DisplayLeaderboard() {
    if (leaderboardContentTransform) {
        // The children are gathered in a separate vector first, so destroying rows does not
        // disturb the loop.
        std::vector<engine::Transform*> rows = leaderboardContentTransform->transform().children();
        for (engine::Transform* row : rows) {
            Log::Info("Destroying");
            engine::Destroy(&row->sceneObject());
        }
    }
    VexaBridge::GetLeaderboard();
}

// --- Bridge events ------------------------------------------------------------------------

void VexaBridgeUI::VexaBridge_OnMessageUpdate(const std::string& message, bool isError) {
    // Routine progress ("signed in") is for the log; what went wrong stays up long enough to read.
    if (!isError) return;
    engine::ui::UIPopup* popup = Navigation::GetPopup("Notification");
    if (!popup) return;
    popup->SetLabelsTexts({"Notification", message});
    popup->SetAutoHide(true, kMessageSeconds);
    popup->Show(true);
}

// Only a failure needs handling here; a successful login arrives through VexaBridge_OnLogin with
// the details the labels need.
void VexaBridgeUI::VexaBridge_OnLoginStatusChanged(LoginStatus loginStatus) {
    Log::Info("LoginStatus: " + std::string(LoginStatusName(loginStatus)));
    if (loginStatus != LoginStatus::Fail) return;
    // A session the service ended leaves no player to show.
    if (!VexaBridge::CurrentUser()) ClearAccountPanel();
    SendMenuEvent("OnLoginFailed");
}

void VexaBridgeUI::VexaBridge_OnLogin(bool isFirstTime, bool isGuest, const VexaBridge::UserPtr&) {
    if (usernameText) {
        // The name comes from the bridge's current user, not from the event's argument. With no
        // current user the label is emptied instead of keeping the previous player's name.
        VexaBridge::UserPtr current = VexaBridge::CurrentUser();
        usernameText->SetText(isGuest ? std::string("Guest")
                                      : (current ? current->displayName : std::string()));
    }
    if (signUpButton) signUpButton->sceneObject().SetActive(isGuest);
    // The label follows isGuest but the screen follows isFirstTime, so a guest for whom
    // isFirstTime is false reads "Guest" and is sent "OnLogin".
    SendMenuEvent(isFirstTime ? "OnGuestLogin" : "OnLogin");
}

void VexaBridgeUI::VexaBridge_OnBalanceUpdated(std::int64_t balance) {
    if (!balanceText) return;
    // A balance of -1 marks an amount that is still being fetched; 0 is a real balance and is
    // shown as "0".
    balanceText->SetText(balance == -1 ? std::string("Refreshing...") : std::to_string(balance));
}

void VexaBridgeUI::VexaBridge_OnLeaderboardHandlerStatusChanged(
    const PlayFab::ClientModels::GetLeaderboardResult& result) {
    if (!leaderboardItemTemplate || !leaderboardContentTransform) return;
    engine::Transform& container = leaderboardContentTransform->transform();
    int index = 0;
    for (const auto& entry : result.Leaderboard) {
        // Counted before the copy is made, so ranks follow the board: if the second row cannot be
        // copied, the third entry still shows 3.
        ++index;
        engine::SceneObject* row = CopyOf(leaderboardItemTemplate->sceneObject());
        if (!row) continue;
        row->transform().SetParent(&container, false);
        // Position and rotation are reset after the row joins the container, because they are
        // relative to the parent.
        row->transform().SetLocalPosition({0, 0, 0});
        row->transform().SetLocalEulerAngles({0, 0, 0});
        // The copy takes over the template's state, so a template kept hidden in the scene would
        // otherwise give hidden rows.
        row->SetActive(true);
        Log::Info("Display Name" + entry.DisplayName);
        // The component has to be looked up on the copy; leaderboardItemTemplate still points at
        // the original.
        if (auto* item = row->Get<LeaderboardItemUI>())
            item->SetLeaderBoardItem(index, entry.DisplayName, std::to_string(entry.StatValue));
        else
            Log::Warning("The leaderboard row template lost its LeaderboardItemUI in the copy");
    }
}

// Fills the popup by position, so its layout must match: button 0 goes home, button 1 pays with
// Zindles and button 2 plays the advertisement, while image 1 shows the saved life. If the popup
// cannot be found, gameOverPopup becomes null and no choice is offered.
void VexaBridgeUI::VexaBridge_OnGameOver(const std::string& scoreText, bool hasUsedSavedLife,
                                         const VexaBridge::GameCallback& homeCallBack,
                                         const VexaBridge::GameCallback& continueWithZindles,
                                         const VexaBridge::GameCallback& continueWithAds) {
    gameOverPopup = Navigation::GetPopup("GameOver");
    if (!gameOverPopup) return;
    if (engine::ui::Image* savedLife = gameOverPopup->GetImage(1))
        savedLife->sceneObject().SetActive(!hasUsedSavedLife);
    gameOverPopup->SetLabelsTexts({"Game Over", scoreText});
    gameOverPopup->SetButtonsCallbacks({homeCallBack, continueWithZindles, continueWithAds});
    if (engine::ui::Button* pay = gameOverPopup->GetButton(1))
        pay->SetInteractable(VexaBridge::CanUseZindlesForLife());
    // The advertisement continue is offered only while a rewarded advertisement is loaded.
    if (engine::ui::Button* ad = gameOverPopup->GetButton(2))
        ad->SetInteractable(VexaBridge::CanContinueWithAd());
    gameOverPopup->Show();
}

}  // namespace Velloran

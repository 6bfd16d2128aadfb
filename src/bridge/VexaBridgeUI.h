#pragma once
#include <cstdint>
#include <string>

#include "bridge/LoginStatus.h"
#include "bridge/VexaBridge.h"
#include "engine/Component.h"
#include "engine/Event.h"

namespace engine::ui {
class Button;
class RectTransform;
class Text;
class UIPopup;
}  // namespace engine::ui

namespace Velloran {

class LeaderboardItemUI;

// The main menu's side of the bridge: shows the player's name and balance, every bridge message
// as a short notification, the leaderboard as a list of rows and the game-over popup with its
// three choices, and turns the menu's buttons into bridge calls. It moves the menu's screens
// only by sending named game events; the screen graph says what each one opens. It lives for
// the whole run (its object survives scene loads), so it also serves the match scene.
class VexaBridgeUI : public engine::Component {
public:
    // Scene settings.
    engine::ui::Button* guestLoginButton = nullptr;
    engine::ui::Button* loginButton = nullptr;
    engine::ui::Button* logoutButton = nullptr;
    engine::ui::Button* playButton = nullptr;
    engine::ui::Button* howToPlayButton = nullptr;
    engine::ui::Button* vexaLinkButton = nullptr;
    engine::ui::Text* usernameText = nullptr;
    engine::ui::Text* balanceText = nullptr;
    LeaderboardItemUI* leaderboardItemTemplate = nullptr;
    engine::ui::RectTransform* leaderboardContentTransform = nullptr;
    // Where the leaderboard is opened: it asks for a fresh board.
    engine::ui::Button* leaderboardButton = nullptr;
    // A guest keeps the account (and its Zindles) by signing up; shown to guests only.
    engine::ui::Button* signUpButton = nullptr;
    // The wallet maker's site; the configuration's bridge.vexa_link_url overrides it, and with
    // neither the wallet service's own pages are opened.
    std::string vexaLinkUrl;

    // The popup of the last game-over.
    engine::ui::UIPopup* gameOverPopup = nullptr;

    void GuestLogin();
    void ZindlesLogin();
    void StartGame();
    void HowToPlay();
    void OpenVexaLink();
    void Logout();
    void DisplayLeaderboard();
    void SignUp();
    // The name and the balance of a player who is no longer signed in leave the panel.
    void ClearAccountPanel();
    // The address the wallet maker's button opens.
    std::string VexaLinkUrl() const;

    void VexaBridge_OnMessageUpdate(const std::string& message, bool isError);
    void VexaBridge_OnLoginStatusChanged(LoginStatus loginStatus);
    void VexaBridge_OnLogin(bool isFirstTime, bool isGuest, const VexaBridge::UserPtr& user);
    void VexaBridge_OnBalanceUpdated(std::int64_t balance);
    void VexaBridge_OnLeaderboardHandlerStatusChanged(
        const PlayFab::ClientModels::GetLeaderboardResult& result);
    void VexaBridge_OnGameOver(const std::string& scoreText, bool hasUsedSavedLife,
                               const VexaBridge::GameCallback& homeCallBack,
                               const VexaBridge::GameCallback& continueWithZindles,
                               const VexaBridge::GameCallback& continueWithAds);

    void Serialize(engine::Archive& a) override;
    void OnCreate() override;
    void OnEnabled() override;
    void OnDisabled() override;

    // How long a message stays up unless the player closes it first.
    static constexpr float kMessageSeconds = 4.0f;

private:
    // Login events move the menu's screens; during a match only the labels follow, and the
    // latest such event is sent once the menu is back.
    void SendMenuEvent(const std::string& name);
    void SendDeferredMenuEvent();

    engine::Connections connections_;
    std::string deferredMenuEvent_;
    std::uint64_t leaderboardListener_ = 0, signUpListener_ = 0;
};

}  // namespace Velloran

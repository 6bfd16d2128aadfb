#pragma once
// The development-host login panel (`bastrow --dev`): the wallet's token page opens in the
// desktop's browser, the developer signs in there, copies the refresh token the page shows and
// pastes it into this panel, which signs the game in with it.
#include <string>

#include "engine/Component.h"

namespace engine::ui {
class InputField;
}

namespace ZindlesSDK {

class ZindlesEditor : public engine::Component {
public:
    static constexpr const char* RESOURCE_NAME = "ZindlesEditor";

    // Scene setting: where the developer pastes the refresh token (its text is masked).
    engine::ui::InputField* codeInput = nullptr;

    // Hands the pasted token to Zindles::RefreshTokenReceived, then closes the panel.
    void AuthorizeTapped();
    // Closes the panel; nothing is reported.
    void CancelTapped();

    // Whether the game runs as the development host.
    static bool IsDevelopmentHost();
    static void SetDevelopmentHost(bool developmentHost);

    // The panel: an object named RESOURCE_NAME over the game's UI that survives scene loads.
    // There is one at most; a second call returns the open one.
    static ZindlesEditor* Create();
    // ZINDLES_URL + "/access-token?app_id=" + APP_ID + "&app_key=" + APP_KEY.
    static std::string TokenPageUrl();
    // Opens the token page in the desktop's browser. The URL carries the app key: never logged.
    static void OpenTokenPage();
    // Create() and OpenTokenPage(), as a sign-in in the development host does.
    static ZindlesEditor* Open();

    void Serialize(engine::Archive& a) override;

    // Registers the type and its two handlers with the component registry.
    static void Register();

private:
    void Close();
    bool closing_ = false;  // a second press in the frame the panel goes does nothing
};

}  // namespace ZindlesSDK

#pragma once
// A self-contained test screen of the wallet client: one button per wallet operation, a running
// log on screen, and groups of controls that are usable or greyed out by the sign-in state. The
// game's own screens do not use it; `bastrow --scene WalletExample` opens it.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Lifetime.h"

namespace engine::ui {
class CanvasGroup;
class InputField;
class Text;
}  // namespace engine::ui

class ExampleUI : public engine::Component {
public:
    // Scene settings: the control groups, the on-screen log and the transfer's inputs.
    std::vector<engine::ui::CanvasGroup*> authorizedOnlyUI;
    std::vector<engine::ui::CanvasGroup*> unAuthorizedOnlyUI;
    std::vector<engine::ui::CanvasGroup*> playfabModuleOnlyUI;  // read by no operation
    std::vector<engine::ui::CanvasGroup*> authorizedGuestOnlyUI;
    engine::ui::Text* debugConsole = nullptr;
    engine::ui::InputField* tokensInput = nullptr;
    engine::ui::InputField* descriptionInput = nullptr;

    // Button handlers.
    void ButtonAuthorizeGuestTapped();
    void ButtonAuthorizeTapped();
    void ButtonSigupTapped();
    void ButtonDeauthorizeTapped();
    void ButtonGetUserDetailsTapped();
    void ButtonGetAccountsTapped();
    void ButtonGetFirstAccountBalanceTapped();
    void ButtonGetAccountRewardTapped();
    void ButtonAwardZindlesTapped();
    void ButtonTransferTapped();

    // The authorization callbacks.
    void OnAuthorizationSuccess();
    void OnAuthorizationFailed(const std::string& error);
    // Applies the sign-in state to the control groups.
    void RefreshUI();
    // Who is signed in, as the wallet client's session says.
    enum class SignedIn { Nobody, Guest, User };
    static SignedIn Current();
    // How often the screen looks for sign-ins and sign-outs made elsewhere (the game's bridge).
    static constexpr double kCheckSeconds = 0.25;

    void Serialize(engine::Archive& a) override;
    void Start() override;
    void Update() override;
    void OnDestroyed() override;

    // Registers the type and its button handlers with the component registry.
    static void Register();

private:
    // Two line breaks, then text, at the end of the on-screen log.
    void Append(const std::string& text);
    SignedIn shown_ = SignedIn::Nobody;
    double nextCheck_ = 0;
    // The callbacks outlive the screen in the wallet client: they stop with it.
    engine::Lifetime lifetime_;
};

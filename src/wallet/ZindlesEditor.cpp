/*
 * Builds a small modal panel where a developer pastes a refresh token, and opens the browser page
 * that shows one. Create assembles the canvas and wires its two buttons back to the component,
 * while Open also launches the page. Authorize hands the trimmed text to the live Zindles
 * instance, which does the token exchange and reports through its own callbacks. Both buttons end
 * in Close, whose closing_ flag stops further taps and keeps Create from reusing a panel on its
 * way out.
 */
#include "wallet/ZindlesEditor.h"
#include "engine/SceneBatch.h"

#include "engine/Application.h"
#include "engine/Archive.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "wallet/Zindles.h"
#include "wallet/ZindlesInit.h"

namespace ZindlesSDK {

namespace {

using engine::Color;
using engine::TextAnchor;
using engine::ui::Box;
using engine::ui::UiBuilder;

// The flag lives inside the function, so it is initialised to false on first use, and the getter
// and setter below share this one variable through the reference.
bool& DevelopmentHost() {
    static bool developmentHost = false;
    return developmentHost;
}

// Above every other canvas of the game.
constexpr int kSortingOrder = 1000;

// Strips spaces and tabs only; other whitespace stays. For " ab\t", begin is 1 and the last kept
// index is 2, so the length is 2 - 1 + 1 = 2 and the result is "ab". Blank text returns early, so
// the second search always finds a character.
std::string Trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    return text.substr(begin, text.find_last_not_of(" \t") - begin + 1);
}

}  // namespace

bool ZindlesEditor::IsDevelopmentHost() {
    return DevelopmentHost();
}

void ZindlesEditor::SetDevelopmentHost(bool developmentHost) {
    DevelopmentHost() = developmentHost;
}

// Without a ZindlesInit instance both parameters are left empty rather than failing.
std::string ZindlesEditor::TokenPageUrl() {
    const ZindlesInit* init = ZindlesInit::Instance;
    const std::string appId = init ? init->APP_ID : std::string();
    const std::string appKey = init ? init->APP_KEY : std::string();
    return Zindles::ZINDLES_URL() + "/access-token?app_id=" + appId + "&app_key=" + appKey;
}

// Logs a fixed sentence instead of the URL, because the query string contains the app key.
void ZindlesEditor::OpenTokenPage() {
    engine::Log::Info("Opening the wallet's access-token page in the browser");
    engine::Application::OpenURL(TokenPageUrl());
}

ZindlesEditor* ZindlesEditor::Open() {
    ZindlesEditor* panel = Create();
    OpenTokenPage();
    return panel;
}

// Returns the panel already open, if there is one, so repeated calls don't stack canvases. A
// closing panel is skipped because its taps are ignored and it is about to be destroyed.
ZindlesEditor* ZindlesEditor::Create() {
    for (ZindlesEditor* open : engine::FindAll<ZindlesEditor>(true))
        if (!open->closing_) return open;

    engine::SceneBatch batch;
    engine::SceneObject* root = UiBuilder::CanvasObject(RESOURCE_NAME, kSortingOrder);
    engine::KeepAcrossScenes(root);
    // The shade takes every click meant for the screen below.
    UiBuilder::Panel(*root, "Shade", Box::Fill(), Color{0, 0, 0, 0.6f});
    engine::ui::Image* card =
        UiBuilder::Panel(*root, "Panel", Box::Centered({0, 0}, {760, 400}), Color{0.96f, 0.96f, 0.94f, 1});
    engine::SceneObject& c = card->sceneObject();
    const Color ink{0.12f, 0.12f, 0.12f, 1};
    UiBuilder::Label(c, "Title", Box::Centered({0, 150}, {700, 50}), "Development sign-in", 32,
                     TextAnchor::MiddleCenter, ink)
        ->SetFontStyle(engine::FontStyle::Bold);
    UiBuilder::Label(c, "Instructions", Box::Centered({0, 75}, {700, 90}),
                     "Sign in on the wallet's page that opened in your browser, copy the refresh token it "
                     "shows, paste it below (Ctrl+V) and press Authorize.",
                     20, TextAnchor::MiddleCenter, ink);
    engine::ui::InputField* input =
        UiBuilder::TextInput(c, "CodeInput", Box::Centered({0, -15}, {680, 56}), "Refresh token",
                             engine::ui::InputField::ContentType::Password);
    engine::ui::Button* authorize =
        UiBuilder::TextButton(c, "AuthorizeButton", Box::Centered({150, -120}, {260, 80}), "Authorize");
    engine::ui::Button* cancel = UiBuilder::TextButton(
        c, "CancelButton", Box::Centered({-150, -120}, {260, 80}), "Cancel", "ui_button_red");

    // The listeners hold a raw pointer to the panel; the buttons sit under the same root object as
    // the component.
    auto* panel = root->AddComponent<ZindlesEditor>();
    panel->codeInput = input;
    authorize->onClick().AddListener([panel] { panel->AuthorizeTapped(); });
    cancel->onClick().AddListener([panel] { panel->CancelTapped(); });
    batch.End();
    input->ActivateInputField();
    return panel;
}

// The token is copied out of the field before Close blanks it. The panel closes without waiting
// for the refresh, so a refused token is reported through the authorization callbacks, not here.
void ZindlesEditor::AuthorizeTapped() {
    if (closing_) return;
    const std::string token = codeInput ? Trimmed(codeInput->text()) : std::string();
    if (Zindles::Instance) {
        Zindles::Instance->RefreshTokenReceived(token);
    } else {
        engine::Log::Error("The wallet client has not been created; the token is not used");
    }
    Close();
}

// Cancelling calls no authorization callback and leaves the session as it was.
void ZindlesEditor::CancelTapped() {
    if (closing_) return;
    Close();
}

// The flag is set before anything else, so a second tap returns early instead of submitting the
// blanked field or destroying the object twice.
void ZindlesEditor::Close() {
    closing_ = true;
    // The token must not linger in the field of a panel that is going away.
    if (codeInput) codeInput->SetText("");
    engine::Destroy(&sceneObject());
}

void ZindlesEditor::Serialize(engine::Archive& a) {
    a.Field("codeInput", codeInput);
}

// The method names are plain strings, so renaming a handler means updating its string here too.
void ZindlesEditor::Register() {
    engine::ComponentRegistry::Register<ZindlesEditor>(RESOURCE_NAME);
    engine::ComponentRegistry::RegisterMethod<ZindlesEditor>(RESOURCE_NAME, "AuthorizeTapped",
                                                             &ZindlesEditor::AuthorizeTapped);
    engine::ComponentRegistry::RegisterMethod<ZindlesEditor>(RESOURCE_NAME, "CancelTapped",
                                                             &ZindlesEditor::CancelTapped);
}

}  // namespace ZindlesSDK

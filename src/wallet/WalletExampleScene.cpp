/*
 * Builds the sample wallet screen in code: a left column of control groups on one canvas, a log
 * panel on the right, and the ExampleUI component that the controls drive. RegisterWalletExample
 * makes the scene loadable by name, and loading it runs BuildWalletExampleScene. That function
 * creates the ExampleUI before the buttons, because each button's listener holds a pointer to it.
 * The inputs, the log label and the control groups are then stored in ExampleUI's members, which
 * is how the screen reaches them.
 */
#include "wallet/WalletExampleScene.h"
#include "engine/SceneBatch.h"

#include <string>

#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "wallet/ExampleUI.h"
#include "wallet/ModuleManager.h"
#include "wallet/ZindlesEditor.h"

namespace {

using engine::Color;
using engine::SceneObject;
using engine::TextAnchor;
using engine::Vector2;
using engine::ui::Box;
using engine::ui::UiBuilder;

using Handler = void (ExampleUI::*)();

// Columns are kButtonWidth + 20 apart, so column 1 starts at x = 310 and two columns fill a
// group's width of 600.
constexpr float kButtonWidth = 290;
// The distance from one row to the next; controls are kRow - 10 = 54 high, which leaves a gap of
// 10.
constexpr float kRow = 64;

// A box measured from the parent's top-left corner.
Box TopLeft(Vector2 position, Vector2 size) {
    // The y is negated so that callers can give a distance downward: {30, 85} is placed at {30,
    // -85}.
    return Box{{0, 1}, {0, 1}, {0, 1}, {position.x, -position.y}, size};
}

// Height is given in rows, so five rows make 320. The group's children are then placed from its
// own top-left corner, not the canvas's.
engine::ui::CanvasGroup* Group(SceneObject& parent, const std::string& name, float top, float rows) {
    SceneObject* go =
        UiBuilder::Element(parent, name, TopLeft({30, top}, {2 * kButtonWidth + 20, rows * kRow}));
    return go->AddComponent<engine::ui::CanvasGroup>();
}

// Row and column count from 0 inside the group. The label serves as both the element's name and
// its caption.
void AddButton(engine::ui::CanvasGroup* group, ExampleUI* ui, const std::string& label, Handler handler,
               int row, int column, const char* sprite = "ui_button_blue") {
    engine::ui::Button* button = UiBuilder::TextButton(
        group->sceneObject(), label,
        TopLeft({column * (kButtonWidth + 20), row * kRow}, {kButtonWidth, kRow - 10}), label, sprite, 20);
    // The listener keeps the raw `ui` pointer, so the ExampleUI has to live as long as the button
    // can be clicked.
    button->onClick().AddListener([ui, handler] { (ui->*handler)(); });
}

}  // namespace

void RegisterWalletExample() {
    ExampleUI::Register();
    ZindlesSDK::ZindlesEditor::Register();
    engine::SceneManager::Register("WalletExample", [](engine::Scene&) { BuildWalletExampleScene(); });
}

ExampleUI* BuildWalletExampleScene() {
    // Spans the whole build; it is ended explicitly once the members of `ui` are filled.
    engine::SceneBatch batch;

    SceneObject* canvas = UiBuilder::CanvasObject("Canvas", 0);
    UiBuilder::Panel(*canvas, "Background", Box::Fill(), Color{0.13f, 0.16f, 0.22f, 1});
    UiBuilder::Label(*canvas, "Title", TopLeft({30, 20}, {620, 50}), "Zindles wallet", 34,
                     TextAnchor::MiddleLeft, Color::white())
        ->SetFontStyle(engine::FontStyle::Bold);

    // Sits on an object of its own rather than under the canvas, and must exist before the first
    // AddButton call.
    auto* ui = SceneObject::Create("ExampleUI")->AddComponent<ExampleUI>();

    engine::ui::CanvasGroup* signedOut = Group(*canvas, "SignedOutControls", 85, 1);
    AddButton(signedOut, ui, "Authorize guest", &ExampleUI::ButtonAuthorizeGuestTapped, 0, 0,
              "ui_button_green");
    AddButton(signedOut, ui, "Authorize", &ExampleUI::ButtonAuthorizeTapped, 0, 1, "ui_button_green");

    engine::ui::CanvasGroup* guest = Group(*canvas, "GuestControls", 85 + kRow, 1);
    AddButton(guest, ui, "Sign up", &ExampleUI::ButtonSigupTapped, 0, 0, "ui_button_orange");

    // Tops are worked out by hand from the rows above: this group starts at 85 + 128 = 213 and
    // ends at 533. Adding a row here means moving the PlayFabModule group, which starts at 543.
    engine::ui::CanvasGroup* signedIn = Group(*canvas, "SignedInControls", 85 + 2 * kRow, 5);
    AddButton(signedIn, ui, "Deauthorize", &ExampleUI::ButtonDeauthorizeTapped, 0, 0, "ui_button_red");
    AddButton(signedIn, ui, "User details", &ExampleUI::ButtonGetUserDetailsTapped, 0, 1);
    AddButton(signedIn, ui, "Accounts", &ExampleUI::ButtonGetAccountsTapped, 1, 0);
    AddButton(signedIn, ui, "First account balance", &ExampleUI::ButtonGetFirstAccountBalanceTapped, 1, 1);
    AddButton(signedIn, ui, "Account reward", &ExampleUI::ButtonGetAccountRewardTapped, 2, 0);
    AddButton(signedIn, ui, "Award 10 Zindles", &ExampleUI::ButtonAwardZindlesTapped, 2, 1);
    // The two inputs take row 3 of the same grid, at the positions AddButton would give columns 0
    // and 1; keep that row free of buttons.
    ui->tokensInput = UiBuilder::TextInput(signedIn->sceneObject(), "TokensInput",
                                           TopLeft({0, 3 * kRow}, {kButtonWidth, kRow - 10}), "Zindles",
                                           engine::ui::InputField::ContentType::IntegerNumber);
    ui->tokensInput->SetText("1");
    ui->descriptionInput = UiBuilder::TextInput(
        signedIn->sceneObject(), "DescriptionInput",
        TopLeft({kButtonWidth + 20, 3 * kRow}, {kButtonWidth, kRow - 10}), "Description");
    ui->descriptionInput->SetText("Example transfer");
    AddButton(signedIn, ui, "Transfer", &ExampleUI::ButtonTransferTapped, 4, 0);

    engine::ui::CanvasGroup* playfab = Group(*canvas, "PlayFabModule", 85 + 7 * kRow + 10, 1);
    // The check runs once, while the scene is built, and its result is fixed into the label's text
    // here.
    UiBuilder::Label(playfab->sceneObject(), "Status", Box::Fill(),
                     ModuleManager::IsPlayfabSDKInstalled() ? "IsPlayfabSDKInstalled: true"
                                                            : "IsPlayfabSDKInstalled: false",
                     18, TextAnchor::MiddleLeft, Color{0.75f, 0.78f, 0.85f, 1});

    // Anchored along the parent's whole right edge: 590 wide, 30 in from the right, and 60 shorter
    // than the parent, which leaves 30 above and below.
    engine::ui::Image* console =
        UiBuilder::Panel(*canvas, "Console", Box{{1, 0}, {1, 1}, {1, 0.5f}, {-30, 0}, {590, -60}},
                         Color{0.05f, 0.06f, 0.09f, 1});
    ui->debugConsole = UiBuilder::Label(console->sceneObject(), "DebugConsole", Box::Fill(14), "", 15,
                                        TextAnchor::UpperLeft, Color{0.8f, 0.95f, 0.8f, 1});

    // A new control group has to be added to one of these lists, or ExampleUI is not given it.
    ui->unAuthorizedOnlyUI = {signedOut};
    ui->authorizedGuestOnlyUI = {guest};
    ui->authorizedOnlyUI = {signedIn};
    ui->playfabModuleOnlyUI = {playfab};
    batch.End();
    return ui;
}

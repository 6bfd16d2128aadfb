/*
 * Draws the house ads and passes clicks, closes and the end of the countdown back to the ad that
 * asked for them. Build makes the banner and the full-screen panel once, both hidden; the Show
 * methods then fill in the image and callbacks and switch them on. The buttons and Update read the
 * callbacks from bannerClick_ and content_ at the moment they fire. The owner tokens are only
 * compared, so an ad can take down what it put up but not what has since replaced it.
 */
#include "ads/HouseAdsView.h"

#include <cmath>
#include <utility>

#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using engine::Color;
using engine::SceneObject;
using engine::Vector2;
using engine::ui::RectTransform;

// Makes a child with its RectTransform set. Callers that stretch an element between two different
// anchors pass a zero size, so the anchors alone decide its extent.
SceneObject* Element(SceneObject& parent, const char* name, Vector2 anchorMin, Vector2 anchorMax,
                     Vector2 pivot, Vector2 position, Vector2 size) {
    SceneObject* go = SceneObject::Create(name, &parent.transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchorMin(anchorMin);
    rt->SetAnchorMax(anchorMax);
    rt->SetPivot(pivot);
    rt->SetAnchoredPosition(position);
    rt->SetSizeDelta(size);
    return go;
}

engine::ui::Text* Label(SceneObject& go, const std::string& text, int size, engine::TextAnchor alignment) {
    auto* t = go.AddComponent<engine::ui::Text>();
    t->SetText(text);
    t->SetFontSize(size);
    t->SetAlignment(alignment);
    t->SetFontStyle(engine::FontStyle::Bold);
    t->SetColor(Color::white());
    // Keeps the label out of pointer hit tests, so it cannot take a click meant for what lies
    // under it.
    t->SetRaycastTarget(false);
    return t;
}

}  // namespace

// Builds the view when there is none, including after an earlier one was destroyed, so references
// to the old view must not be kept past its destruction.
HouseAdsView& HouseAdsView::Get() {
    if (current_) return *current_;
    SceneObject* root = SceneObject::Create("House Ads");
    engine::KeepAcrossScenes(root);
    auto* view = root->AddComponent<HouseAdsView>();
    current_ = view;
    view->Build();
    return *view;
}

engine::ui::Canvas* HouseAdsView::AddCanvas(const char* name, int sortingOrder) {
    SceneObject* go = SceneObject::Create(name, &transform());
    auto* canvas = go->AddComponent<engine::ui::Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    return canvas;
}

void HouseAdsView::Build() {
    // The banner is sized like the menu it sits on, and modal shades cover it.
    engine::ui::Canvas* bannerCanvas = AddCanvas("Banner Canvas", kBannerSortingOrder);
    bannerCanvas->SetScaleMode(engine::ui::Canvas::ScaleMode::Expand);
    bannerCanvas->SetPortraitReferenceResolution({720, 1280});
    SceneObject& bannerRoot = bannerCanvas->sceneObject();
    SceneObject& root = AddCanvas("Full Screen Canvas", kSortingOrder)->sceneObject();

    banner_ = Element(bannerRoot, "Banner", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 0}, {320, 50});
    bannerImage_ = banner_->AddComponent<engine::ui::Image>();
    bannerButton_ = banner_->AddComponent<engine::ui::Button>();
    // Connected once for the life of the view. ShowBanner and HideBanner change what a click does
    // by replacing bannerClick_, with no listener to remove.
    bannerButton_->onClick().AddListener([this] { Run(bannerClick_); });
    banner_->SetActive(false);

    fullScreen_ = Element(root, "Full Screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The backdrop takes every click the creative and the controls do not.
    fullScreen_->AddComponent<engine::ui::Image>()->SetColor({0.02f, 0.03f, 0.05f, 1});

    // The anchors leave the creative 88% of the panel's width (0.06 to 0.94) and 84% of its height
    // (0.08 to 0.92).
    SceneObject* creative =
        Element(*fullScreen_, "Creative", {0.06f, 0.08f}, {0.94f, 0.92f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    creativeImage_ = creative->AddComponent<engine::ui::Image>();
    creativeImage_->SetPreserveAspect(true);
    creativeButton_ = creative->AddComponent<engine::ui::Button>();
    creativeButton_->onClick().AddListener([this] { Run(content_.onClick); });

    SceneObject* mark = Element(*fullScreen_, "Ad Mark", {0, 1}, {0, 1}, {0, 1}, {20, -20}, {56, 32});
    mark->AddComponent<engine::ui::Image>()->SetColor({0.98f, 0.77f, 0.18f, 1});
    SceneObject* markText = Element(*mark, "Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    Label(*markText, "Ad", 20, engine::TextAnchor::MiddleCenter)->SetColor({0.1f, 0.1f, 0.1f, 1});

    // The close control covers 20 to 84 units from the right edge. The countdown ends 100 units
    // from it, which leaves a gap of 16.
    SceneObject* countdown =
        Element(*fullScreen_, "Countdown", {1, 1}, {1, 1}, {1, 1}, {-100, -20}, {320, 64});
    countdownText_ = Label(*countdown, "", 28, engine::TextAnchor::MiddleRight);

    SceneObject* close = Element(*fullScreen_, "Close", {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {64, 64});
    auto* closeImage = close->AddComponent<engine::ui::Image>();
    closeImage->SetSprite(engine::Sprites::Get("ui_icon_close"));
    closeButton_ = close->AddComponent<engine::ui::Button>();
    closeButton_->onClick().AddListener([this] { Run(content_.onClose); });
    fullScreen_->SetActive(false);
}

// A new owner replaces the previous one without notice; the earlier owner's HideBanner then does
// nothing.
void HouseAdsView::ShowBanner(const void* owner, const std::string& image, AdSize size, AdPosition position,
                              Action onClick) {
    bannerOwner_ = owner;
    bannerClick_ = std::move(onClick);
    bannerImage_->SetSprite(engine::Sprites::Get(image));
    auto* rt = banner_->Get<RectTransform>();
    // Anchors and pivot share the same edge, so the banner sits flush against it whatever its
    // height. Any position other than Top goes to the bottom.
    const float edge = position == AdPosition::Top ? 1.0f : 0.0f;
    rt->SetAnchorMin({0.5f, edge});
    rt->SetAnchorMax({0.5f, edge});
    rt->SetPivot({0.5f, edge});
    rt->SetSizeDelta({static_cast<float>(size.width), static_cast<float>(size.height)});
    banner_->SetActive(true);
}

void HouseAdsView::HideBanner(const void* owner) {
    if (owner != bannerOwner_) return;
    bannerOwner_ = nullptr;
    bannerClick_ = nullptr;
    banner_->SetActive(false);
}

bool HouseAdsView::IsBannerShown() const {
    return banner_->IsActive();
}

// Replaces whatever is showing without running its onClose. counting_ has to be set before
// ShowCountdown, which reads it to choose the text.
void HouseAdsView::ShowFullScreen(const void* owner, FullScreen content) {
    fullScreenOwner_ = owner;
    content_ = std::move(content);
    creativeImage_->SetSprite(engine::Sprites::Get(content_.image));
    countdown_ = content_.countdownSeconds;
    counting_ = countdown_ > 0;
    countdownText_->sceneObject().SetActive(counting_);
    ShowCountdown();
    fullScreen_->SetActive(true);
}

void HouseAdsView::HideFullScreen(const void* owner) {
    if (owner != fullScreenOwner_) return;
    fullScreenOwner_ = nullptr;
    // Drops the callbacks, possibly including the one now running: an ad's onClose leads here
    // through its Close. The copy made in Run keeps that one alive.
    content_ = {};
    counting_ = false;
    fullScreen_->SetActive(false);
}

bool HouseAdsView::IsFullScreenShown() const {
    return fullScreen_->IsActive();
}

// With 4.2 seconds left this gives 5, and with 0.3 it gives 1, so the label does not reach 0 while
// time remains.
int HouseAdsView::countdownLeft() const {
    return counting_ ? static_cast<int>(std::ceil(countdown_)) : 0;
}

void HouseAdsView::ShowCountdown() {
    countdownText_->SetText(counting_ ? "Reward in " + std::to_string(countdownLeft()) : "");
}

void HouseAdsView::Update() {
    // The back key does what the close control does.
    if (IsFullScreenShown() && engine::Input::backPressed()) {
        // Returning here lets the back key win over a countdown that would end in the same frame,
        // so onCountdownEnd does not run for it.
        Run(content_.onClose);
        return;
    }
    if (!counting_) return;
    // Real time: a paused game does not stop the advertisement.
    countdown_ -= engine::Time::unscaledFrameTime();
    if (countdown_ > 0) {
        ShowCountdown();
        return;
    }
    // Cleared before the action runs, so the action fires once. Clearing it afterwards would stop
    // a new countdown the action had started.
    counting_ = false;
    ShowCountdown();
    Run(content_.onCountdownEnd);
}

void HouseAdsView::Run(const Action& action) const {
    // A copy: the action may replace what is shown, and with it the action itself.
    if (Action a = action) a();
}

HouseAdsView::~HouseAdsView() {
    if (current_ == this) current_ = nullptr;
}

// The pointer is cleared here as well as in the destructor, so Find stops returning the view once
// it is destroyed, even if the object is freed later. The comparison protects a newer view that
// has taken its place.
void HouseAdsView::OnDestroyed() {
    if (current_ == this) current_ = nullptr;
}

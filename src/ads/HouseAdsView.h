#pragma once
// The house ads on screen, kept across scene loads: the banner at the bottom (or top) centre,
// on a canvas over the menus and under their popups, and, over everything else, a full-screen
// panel for interstitial and rewarded advertisements: the creative, an "Ad" mark, a close
// control and, for a rewarded one, the countdown to its reward. Sizes are canvas units, so the banner scales
// with the game's UI. One banner and one full-screen advertisement at a time; each belongs to an owner token.
#include <functional>
#include <string>

#include "ads/AdPosition.h"
#include "ads/AdSize.h"
#include "engine/Component.h"

namespace engine::ui {
class Button;
class Canvas;
class Image;
class Text;
}  // namespace engine::ui

class HouseAdsView : public engine::Component {
public:
    using Action = std::function<void()>;

    // What a full-screen advertisement shows and what its controls do.
    struct FullScreen {
        std::string image;
        // Seconds of real time until onCountdownEnd; 0: no countdown.
        double countdownSeconds = 0;
        Action onClick;         // the creative was clicked
        Action onClose;         // the close control was pressed
        Action onCountdownEnd;  // the countdown ran out
    };

    // The view of this run, made on first use.
    static HouseAdsView& Get();
    // The view if one exists.
    static HouseAdsView* Find() { return current_; }

    void ShowBanner(const void* owner, const std::string& image, AdSize size, AdPosition position,
                    Action onClick);
    // Only the banner's owner takes it down.
    void HideBanner(const void* owner);
    bool IsBannerShown() const;
    const void* bannerOwner() const { return bannerOwner_; }

    void ShowFullScreen(const void* owner, FullScreen content);
    void HideFullScreen(const void* owner);
    bool IsFullScreenShown() const;
    const void* fullScreenOwner() const { return fullScreenOwner_; }
    // Whole seconds left, rounded up; 0 without a countdown.
    int countdownLeft() const;

    // The parts, for tests and scripted players.
    engine::ui::Button* bannerButton() const { return bannerButton_; }
    engine::ui::Button* creativeButton() const { return creativeButton_; }
    engine::ui::Button* closeButton() const { return closeButton_; }
    engine::ui::Text* countdownText() const { return countdownText_; }
    engine::ui::Image* bannerImage() const { return bannerImage_; }

    // Sorting order of the full-screen advertisements: above every screen of the game.
    static constexpr int kSortingOrder = 30000;
    // The banner's: over the menus (10), under every popup and modal shade (100 and up).
    static constexpr int kBannerSortingOrder = 50;

    ~HouseAdsView() override;
    void Update() override;
    void OnDestroyed() override;

private:
    void Build();
    engine::ui::Canvas* AddCanvas(const char* name, int sortingOrder);
    void ShowCountdown();
    void Run(const Action& action) const;

    static inline HouseAdsView* current_ = nullptr;

    engine::SceneObject* banner_ = nullptr;
    engine::ui::Image* bannerImage_ = nullptr;
    engine::ui::Button* bannerButton_ = nullptr;
    engine::SceneObject* fullScreen_ = nullptr;
    engine::ui::Image* creativeImage_ = nullptr;
    engine::ui::Button* creativeButton_ = nullptr;
    engine::ui::Button* closeButton_ = nullptr;
    engine::ui::Text* countdownText_ = nullptr;

    const void* bannerOwner_ = nullptr;
    Action bannerClick_;
    const void* fullScreenOwner_ = nullptr;
    FullScreen content_;
    double countdown_ = 0;
    bool counting_ = false;
};

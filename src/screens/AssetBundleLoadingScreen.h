#pragma once
// What the loading screen of the asset-bundle loader shows: a progress bar, a line of status
// and, once a download has failed, a retry button.
#include <cstddef>
#include <functional>
#include <string>

#include "engine/Component.h"

namespace engine::ui {
class Button;
class RectTransform;
class Text;
}  // namespace engine::ui

namespace Velloran::Bastrow {

class AssetBundleLoadingScreen : public engine::Component {
public:
    using RetryHandler = std::function<void()>;

    // Scene settings. The fill is stretched from the bar's left edge to the fraction loaded.
    engine::ui::RectTransform* progressFill = nullptr;
    engine::ui::Text* statusText = nullptr;
    engine::ui::Button* retryButton = nullptr;

    // expected < 0: the server did not say how much is coming.
    void ShowProgress(std::size_t received, long long expected);
    void ShowOpening();
    void ShowFailure(const std::string& error);
    // Called when the retry button is pressed.
    void SetRetryHandler(RetryHandler handler) { onRetry_ = std::move(handler); }

    float progress() const { return progress_; }
    const std::string& status() const { return status_; }

    // "340 KB", "2.7 MB".
    static std::string FormatBytes(std::size_t bytes);

    void Serialize(engine::Archive& a) override;
    void OnCreate() override;

private:
    void Show(float progress, std::string status, bool retry);

    RetryHandler onRetry_;
    float progress_ = 0;
    std::string status_;
};

}  // namespace Velloran::Bastrow

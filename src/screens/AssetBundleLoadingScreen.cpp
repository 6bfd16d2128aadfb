/*
 * Turns the state of a download into a bar width, a status line and a visible or hidden retry
 * button. The public calls choose these three values and hand them to Show, which remembers the
 * first two and updates whichever widgets are set, so a scene may leave some out.
 */
#include "screens/AssetBundleLoadingScreen.h"

#include <algorithm>
#include <cstdio>

#include "engine/Archive.h"
#include "engine/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Velloran::Bastrow {

// Units are decimal and kilobytes are rounded to the nearest: 999 gives "999 bytes", 1499 "1 KB",
// 1500 "2 KB" and 2700000 "2.7 MB".
std::string AssetBundleLoadingScreen::FormatBytes(std::size_t bytes) {
    char text[32];
    if (bytes < 1000) {
        std::snprintf(text, sizeof text, "%zu bytes", bytes);
    } else if (bytes < 1000 * 1000) {
        std::snprintf(text, sizeof text, "%zu KB", (bytes + 500) / 1000);
    } else {
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    }
    return text;
}

void AssetBundleLoadingScreen::ShowProgress(std::size_t received, long long expected) {
    // Zero is treated like an unknown size, which also avoids dividing by it.
    if (expected > 0) {
        const double fraction = std::min(1.0, static_cast<double>(received) / static_cast<double>(expected));
        // Cuts off rather than rounds: 999 of 1000 bytes shows 99%, not 100%.
        const int percent = static_cast<int>(fraction * 100);
        Show(static_cast<float>(fraction),
             "Downloading " + std::to_string(percent) + "% (" + FormatBytes(received) + " of " +
                 FormatBytes(static_cast<std::size_t>(expected)) + ")",
             false);
    } else {
        Show(0, received == 0 ? "Downloading" : "Downloading " + FormatBytes(received), false);
    }
}

void AssetBundleLoadingScreen::ShowOpening() {
    Show(1, "Opening the scenes", false);
}

void AssetBundleLoadingScreen::ShowFailure(const std::string& error) {
    // Passing the stored progress leaves the bar where the download stopped.
    Show(progress_, "The download failed: " + error, true);
}

void AssetBundleLoadingScreen::Show(float progress, std::string status, bool retry) {
    progress_ = progress;
    status_ = std::move(status);
    if (progressFill) {
        progressFill->SetAnchorMin({0, 0});
        progressFill->SetAnchorMax({progress_, 1});
    }
    if (statusText) statusText->SetText(status_);
    if (retryButton) retryButton->sceneObject().SetActive(retry);
}

void AssetBundleLoadingScreen::Serialize(engine::Archive& a) {
    a.Field("progressFill", progressFill);
    a.Field("statusText", statusText);
    a.Field("retryButton", retryButton);
}

void AssetBundleLoadingScreen::OnCreate() {
    if (retryButton) {
        // onRetry_ is looked up at each press, so the handler may be set or replaced after this
        // runs.
        retryButton->onClick().AddListener([this] {
            if (onRetry_) onRetry_();
        });
        retryButton->sceneObject().SetActive(false);
    }
}

}  // namespace Velloran::Bastrow

/*
 * Decides at start-up whether this process becomes the game or ends because one is already
 * running, and registers the URL scheme only for the process that stays.
 */
#include "app/DesktopLaunch.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/Application.h"
#include "engine/Assets.h"
#include "engine/Log.h"
#include "wallet/LaunchUrlChannel.h"
#include "wallet/UrlSchemeRegistration.h"

namespace app {

DesktopLaunch BeginDesktopLaunch(const std::string& launchUrl) {
    using Role = ZindlesSDK::LaunchUrlChannel::Role;
    // Left unset for an empty string, so the channel can tell a plain start from one that carries
    // a link.
    std::optional<std::string> url;
    if (!launchUrl.empty()) url = launchUrl;
    switch (ZindlesSDK::LaunchUrlChannel::BeginSingleInstance(url)) {
        case Role::HandedOver:
            return DesktopLaunch::HandedOver;
        case Role::Refused:
            return DesktopLaunch::Refused;
        case Role::Primary:
            break;
    }
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string error;
    std::error_code iconError;
    const std::filesystem::path icon = std::filesystem::absolute(engine::Assets::Path(kIconAsset), iconError);
    // A failed symlink read skips the registration, as there is no path to register; either
    // failure only logs a warning and the game still starts.
    if (ec || !ZindlesSDK::UrlSchemeRegistration::Register(engine::Application::identifier(), "Bastrow", exe,
                                                           icon, error))
        engine::Log::Warning("The game could not register itself for its links: " +
                             (ec ? ec.message() : error));
    return DesktopLaunch::Start;
}

// RunGame calls this last, even after a headless run that skipped BeginDesktopLaunch.
void EndDesktopLaunch() {
    ZindlesSDK::LaunchUrlChannel::EndSingleInstance();
}

}  // namespace app

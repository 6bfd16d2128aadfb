#include "app/DesktopLaunch.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "engine/Application.h"
#include "engine/Log.h"
#include "wallet/LaunchUrlChannel.h"
#include "wallet/UrlSchemeRegistration.h"

namespace app {

bool BeginDesktopLaunch(const std::string& launchUrl) {
    std::optional<std::string> url;
    if (!launchUrl.empty()) url = launchUrl;
    if (ZindlesSDK::LaunchUrlChannel::BeginSingleInstance(url) ==
        ZindlesSDK::LaunchUrlChannel::Role::HandedOver)
        return false;
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    std::string error;
    if (ec || !ZindlesSDK::UrlSchemeRegistration::Register(engine::Application::identifier(), "Bastrow", exe,
                                                           error))
        engine::Log::Warning("The game could not register itself for its links: " +
                             (ec ? ec.message() : error));
    return true;
}

void EndDesktopLaunch() {
    ZindlesSDK::LaunchUrlChannel::EndSingleInstance();
}

}  // namespace app

#include "wallet/Zindles.h"

#include "engine/Application.h"
#include "wallet/LaunchUrl.h"
#include "wallet/ZindlesInit.h"

namespace ZindlesSDK {

std::string Zindles::ZINDLES_URL() {
    const ZindlesInit* init = ZindlesInit::Instance;
    return init ? init->UrlsFor(init->environment).web : std::string();
}

std::string Zindles::API_URL() {
    const ZindlesInit* init = ZindlesInit::Instance;
    if (!init) return {};
    std::string api = init->UrlsFor(init->environment).api;
    return api.empty() ? api : api + "/v1";
}

std::string Zindles::URL_SCHEME() {
    return engine::Application::identifier() + "://";
}

std::map<std::string, std::string> Zindles::AuthorizationHeader() const {
    return {{"Content-Type", "application/json;charset=UTF-8"}};
}

void Zindles::Init() {
    Instance = this;
}

void Zindles::OnEnabled() {
    focusConnection_ =
        engine::Application::focusChanged.Subscribe([this](bool focused) { OnApplicationFocus(focused); });
}

void Zindles::OnDisabled() {
    focusConnection_.Disconnect();
}

void Zindles::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}

void Zindles::OnApplicationFocus(bool focusStatus) {
    // A wallet page opened in the desktop's browser returns by launching the game with its
    // redirect; the launch URL waits under the launch keys until the game is in front again.
    if (!focusStatus) return;
    if (const std::string launched = LaunchUrl::Stored(); !launched.empty()) DeepLink(launched, true);
}

void Zindles::AddOrSwapAPITransferRequest(const std::shared_ptr<TransferAPIRequest>& request) {
    if (!request) return;
    for (auto& entry : currentTransferAPIRequests) {
        if (entry->requestId == request->requestId) {
            entry = request;
            return;
        }
    }
    currentTransferAPIRequests.push_back(request);
}

}  // namespace ZindlesSDK

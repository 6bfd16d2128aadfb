/*
 * Turns the deployment configuration into the wallet's credentials and base URLs, then creates the
 * client that uses them. Creation drives everything: the first component registers itself as the
 * shared instance, loads the configuration and builds the client, while a later one removes
 * itself. Loading settles the environment before the URLs, because an override applies to the
 * chosen environment alone. Each URL is trimmed and checked before it is kept, and a refused one
 * is stored as empty.
 */
#include "wallet/ZindlesInit.h"

#include "engine/Archive.h"
#include "engine/Configuration.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "wallet/Zindles.h"

namespace ZindlesSDK {

namespace {

using engine::Configuration;
using engine::Log;

std::string WithoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

bool IsLoopbackHost(std::string_view host) {
    return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

// Credentials go to these URLs: HTTPS, or plain HTTP to this machine only (the local services).
bool IsAcceptableBaseUrl(const std::string& url) {
    if (url.rfind("https://", 0) == 0) return true;
    if (url.rfind("http://", 0) != 0) return false;
    std::string_view rest = std::string_view(url).substr(7);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (auto at = rest.rfind('@'); at != std::string_view::npos) return false;
    // An IPv6 host contains colons itself, so it ends at its bracket: "[::1]:8080" is compared as
    // "[::1]".
    if (!rest.empty() && rest.front() == '[') {
        auto close = rest.find(']');
        return close != std::string_view::npos && IsLoopbackHost(rest.substr(0, close + 1));
    }
    return IsLoopbackHost(rest.substr(0, rest.find(':')));
}

void ReadString(const char* key, std::string& field) {
    if (auto value = Configuration::Find(key)) field = *value;
}

// "" when absent; an unsafe URL is refused with an error (requests then fail).
void ReadUrl(const std::string& key, std::string& field) {
    auto value = Configuration::Find(key);
    if (!value) return;
    std::string url = WithoutTrailingSlash(*value);
    if (!url.empty() && !IsAcceptableBaseUrl(url)) {
        Log::Error("The wallet URL " + key + " is neither HTTPS nor on this machine; it is not used");
        url.clear();
    }
    field = url;
}

}  // namespace

ZindlesInit::BaseUrls ZindlesInit::UrlsFor(Environment e) const {
    const auto i = static_cast<std::int32_t>(e);
    // Checked while still signed, since a negative number cast to size_t would become a huge
    // index.
    if (i < 0 || i >= static_cast<std::int32_t>(baseUrls.size())) return {};
    return baseUrls[static_cast<std::size_t>(i)];
}

void ZindlesInit::LoadConfiguration() {
    ReadString("wallet.app_id", APP_ID);
    ReadString("wallet.app_key", APP_KEY);
    ReadString("wallet.server_token", SERVER_API_TOKEN);
    ReadString("wallet.game_address", ETHEREUM_ADDRESS);
    if (auto name = Configuration::Find("wallet.environment")) {
        if (auto e = EnvironmentNamed(*name)) {
            environment = *e;
        } else {
            Log::Error("wallet.environment names no environment: " + *name);
        }
    }
    if (Configuration::Has("wallet.use_autoapproval"))
        useAutoapproval = Configuration::GetBool("wallet.use_autoapproval", useAutoapproval);

    for (std::size_t i = 0; i < baseUrls.size(); ++i) {
        const std::string prefix =
            "wallet." + std::string(EnvironmentName(static_cast<Environment>(i))) + ".";
        ReadUrl(prefix + "web_url", baseUrls[i].web);
        ReadUrl(prefix + "api_url", baseUrls[i].api);
    }
    // Runs after the loop so that the override wins over the per-environment URLs; if it is
    // refused, both become empty.
    const auto chosen = static_cast<std::int32_t>(environment);
    if (Configuration::Has("wallet.base_url") && chosen >= 0 &&
        chosen < static_cast<std::int32_t>(baseUrls.size())) {
        auto& urls = baseUrls[static_cast<std::size_t>(chosen)];
        ReadUrl("wallet.base_url", urls.web);
        urls.api = urls.web;
    }
}

void ZindlesInit::Serialize(engine::Archive& a) {
    a.Field("environment", environment);
    a.Field("useAutoapproval", useAutoapproval);
}

void ZindlesInit::OnCreate() {
    if (Instance && Instance != this && !Instance->IsDestroyed()) {
        // A scene loaded again would otherwise replace the client and lose its session and
        // pending transfers; the first configuration stays.
        Log::Warning("A second ZindlesInit was ignored and removed");
        engine::Destroy(&sceneObject());
        return;
    }
    engine::KeepAcrossScenes(&sceneObject());
    Instance = this;
    LoadConfiguration();
    Init();
}

void ZindlesInit::OnDestroyed() {
    // A removed duplicate gets here too and must not clear the pointers of the one in use.
    if (Instance != this) return;
    Instance = nullptr;
    instance = nullptr;
}

void ZindlesInit::Init() {
    // Missing credentials are only logged; the client is created regardless.
    if (APP_ID.empty()) Log::Error("Zindles App Id is empty");
    if (APP_KEY.empty()) Log::Error("Zindles App key is empty");
    if (SERVER_API_TOKEN.empty()) Log::Error("Zindles Server Token key is empty");

    engine::SceneObject* object = engine::SceneObject::Create("Zindles", &sceneObject().transform());
    engine::KeepAcrossScenes(object);
    Zindles* client = object->AddComponent<Zindles>();
    // Set before the client's Init, so CreatedClient() already answers while that runs.
    instance = client;
    client->Init();
}

}  // namespace ZindlesSDK

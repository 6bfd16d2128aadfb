#pragma once
#include <array>
#include <string>

#include "engine/Component.h"
#include "wallet/Environment.h"

namespace ZindlesSDK {

class Zindles;

// The game's credentials for the wallet service and the chosen environment; creates the client
// component Zindles when it is created. Placed once, in the first scene; survives scene loads.
//
// Credentials and base URLs come from the deployment configuration, never from scene files or
// code: wallet.app_id, wallet.app_key, wallet.server_token, wallet.game_address,
// wallet.environment ("sandbox", "development", "production"), wallet.use_autoapproval, and per
// environment wallet.<environment>.web_url and wallet.<environment>.api_url (the API's base,
// without "/v1"). wallet.base_url, when set, is both base URLs of the chosen environment (the
// local services serve pages and API from one address).
class ZindlesInit : public engine::Component {
public:
    std::string APP_ID;
    std::string APP_KEY;
    std::string SERVER_API_TOKEN;
    std::string ETHEREUM_ADDRESS;
    Environment environment = Environment::production;
    bool useAutoapproval = false;

    static inline ZindlesInit* Instance = nullptr;

    struct BaseUrls {
        std::string web;  // pages
        std::string api;  // REST API, without "/v1"
    };
    // By environment number.
    std::array<BaseUrls, 3> baseUrls;

    // The base URLs of environment e; empty ones for a number outside the enumeration.
    BaseUrls UrlsFor(Environment e) const;

    // Reads the fields above from the configuration (keys that are absent leave them as they are).
    void LoadConfiguration();
    // Checks the credentials and creates the client.
    void Init();

    // Only the environment and the auto-approval switch are scene settings; credentials never are.
    void Serialize(engine::Archive& a) override;
    void OnCreate() override;
    void OnDestroyed() override;

    // The client component Init created.
    static Zindles* CreatedClient() { return instance; }

private:
    static inline Zindles* instance = nullptr;
};

}  // namespace ZindlesSDK

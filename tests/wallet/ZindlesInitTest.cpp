/*
 * Builds the wallet client from plain string settings and checks the objects, addresses, log lines
 * and request header that result. Each test that needs settings writes them first and then creates
 * the client. The addresses are worked out on each call from the current environment, so a test
 * can switch the environment on the live object and read again. ZindlesInit owns the client's
 * object as a child, which ties their lifetimes together. The module probe at the end needs none
 * of this and runs without the fixture.
 */
#include "wallet/ZindlesInit.h"

#include <gtest/gtest.h>

#include "engine/ComponentRegistry.h"
#include "engine/Configuration.h"
#include "engine/SceneObject.h"
#include "wallet/ModuleManager.h"
#include "wallet/RegisterWalletComponents.h"
#include "wallet/Zindles.h"
#include "wallet/support/WalletFixture.h"

using namespace ZindlesSDK;
using engine::Configuration;

namespace {

class ZindlesInitTest : public wallettest::WalletFixture {
protected:
    // The entries go into the static Configuration, so they must be in place before CreateClient
    // builds the objects that use them.
    void Configure(std::initializer_list<std::pair<const char*, const char*>> entries) {
        for (auto& [k, v] : entries) Configuration::Set(k, v);
    }
};

TEST_F(ZindlesInitTest, CreatesTheClientUnderItsObjectAndSurvivesLoads) {
    Configure({{"wallet.app_id", "app-1"},
               {"wallet.app_key", "key-1"},
               {"wallet.server_token", "server-1"},
               {"wallet.game_address", "0xgame"}});
    Zindles& z = CreateClient();
    ASSERT_NE(ZindlesInit::Instance, nullptr);
    EXPECT_EQ(Zindles::Instance, &z);
    EXPECT_EQ(ZindlesInit::CreatedClient(), &z);
    EXPECT_EQ(z.sceneObject().name(), "Zindles");
    // The parent link is what lets the client go away together with the configuration object;
    // InstancesAreClearedWithTheirObjects relies on it.
    EXPECT_EQ(z.transform().parent(), &ZindlesInit::Instance->transform());
    EXPECT_EQ(ZindlesInit::Instance->APP_ID, "app-1");
    EXPECT_EQ(ZindlesInit::Instance->ETHEREUM_ADDRESS, "0xgame");
    // Until someone signs in there is no session object at all, so code that reads session must
    // expect null.
    EXPECT_EQ(z.session, nullptr);
    EXPECT_TRUE(z.currentTransferAPIRequests.empty());
    EXPECT_EQ(z.CurrentUser(), nullptr);
    EXPECT_FALSE(z.IsAuthorized());
    // No scene is loaded here. Being in the persistent scene is what is checked, since that is
    // what keeps the object through a load.
    EXPECT_EQ(ZindlesInit::Instance->sceneObject().scene(), &engine::World::Get().persistentScene());
}

TEST_F(ZindlesInitTest, EmptyCredentialsLogThreeErrorsInOrderAndStillCreateTheClient) {
    // Clearing first leaves only what the creation itself logs.
    log.Clear();
    CreateClient();
    EXPECT_NE(Zindles::Instance, nullptr);
    std::vector<std::string> expected = {"Zindles App Id is empty", "Zindles App key is empty",
                                         "Zindles Server Token key is empty"};
    std::vector<std::string> got;
    // rfind with position 0 tests for a prefix. Other log lines may come in between without
    // upsetting the comparison, while the order of the three errors still counts.
    for (const auto& line : log.Lines())
        if (line.rfind("Zindles ", 0) == 0 && line.find("is empty") != std::string::npos) got.push_back(line);
    EXPECT_EQ(got, expected);
}

TEST_F(ZindlesInitTest, ProductionIsTheDefaultAndTheApiPathIsV1) {
    // No environment is named, so production applies; the sandbox address is there to show up if
    // the wrong one were picked. The slash at the end of the web address is dropped, and "/v1" is
    // added to the API address.
    Configure({{"wallet.production.web_url", "https://wallet.example/"},
               {"wallet.production.api_url", "https://api.wallet.example"},
               {"wallet.sandbox.web_url", "https://sandbox.wallet.example"}});
    CreateClient();
    EXPECT_EQ(ZindlesInit::Instance->environment, Environment::production);
    EXPECT_EQ(Zindles::ZINDLES_URL(), "https://wallet.example");
    EXPECT_EQ(Zindles::API_URL(), "https://api.wallet.example/v1");
}

TEST_F(ZindlesInitTest, EachEnvironmentHasItsOwnUrlsAndOtherNumbersHaveNone) {
    // The capital S is deliberate: the environment's name is accepted here with a capital and in
    // the next test in lower case.
    Configure({{"wallet.environment", "Sandbox"},
               {"wallet.sandbox.web_url", "https://sandbox.wallet.example"},
               {"wallet.sandbox.api_url", "https://api.sandbox.wallet.example"},
               {"wallet.development.web_url", "https://dev.wallet.example"},
               {"wallet.development.api_url", "https://api.dev.wallet.example"}});
    CreateClient();
    EXPECT_EQ(ZindlesInit::Instance->environment, Environment::sandbox);
    EXPECT_EQ(Zindles::API_URL(), "https://api.sandbox.wallet.example/v1");
    // Set on the live object: the next call already gives the development address, so nothing is
    // cached from creation.
    ZindlesInit::Instance->environment = Environment::development;
    EXPECT_EQ(Zindles::ZINDLES_URL(), "https://dev.wallet.example");
    // 7 matches none of the environments. The API address must then be empty too, and not a bare
    // "/v1" that would look like a usable path.
    ZindlesInit::Instance->environment = static_cast<Environment>(7);
    EXPECT_EQ(Zindles::ZINDLES_URL(), "");
    EXPECT_EQ(Zindles::API_URL(), "");
}

TEST_F(ZindlesInitTest, BaseUrlPointsTheChosenEnvironmentAtOneAddress) {
    Configure({{"wallet.environment", "development"},
               {"wallet.development.web_url", "https://dev.wallet.example"},
               {"wallet.base_url", "http://127.0.0.1:8123"}});
    CreateClient();
    EXPECT_EQ(Zindles::ZINDLES_URL(), "http://127.0.0.1:8123");
    EXPECT_EQ(Zindles::API_URL(), "http://127.0.0.1:8123/v1");
}

TEST_F(ZindlesInitTest, CredentialsGoOnlyToHttpsOrThisMachine) {
    // Plain HTTP to another host is refused, but to localhost it is allowed and keeps its path, so
    // "/api" becomes "/api/v1". In the third address the text before '@' is user information and
    // the host is evil.example, so comparing only the start of the address would wrongly accept
    // it. The fourth has a scheme that is neither HTTP nor HTTPS.
    Configure({{"wallet.production.web_url", "http://wallet.example"},
               {"wallet.production.api_url", "http://localhost:9/api"},
               {"wallet.sandbox.web_url", "http://127.0.0.1@evil.example"},
               {"wallet.sandbox.api_url", "ftp://wallet.example"}});
    CreateClient();
    EXPECT_EQ(Zindles::ZINDLES_URL(), "");
    EXPECT_EQ(Zindles::API_URL(), "http://localhost:9/api/v1");
    // The sandbox is not the current environment, so its addresses are read through UrlsFor; the
    // static getters would answer for production.
    EXPECT_EQ(ZindlesInit::Instance->UrlsFor(Environment::sandbox).web, "");
    EXPECT_EQ(ZindlesInit::Instance->UrlsFor(Environment::sandbox).api, "");
    EXPECT_TRUE(log.Contains("wallet.production.web_url is neither HTTPS nor on this machine"));
}

TEST_F(ZindlesInitTest, UrlSchemeKeepsTheIdentifiersLetterCase) {
    EXPECT_EQ(Zindles::URL_SCHEME(), "com.Velloran.Bastrow://");
}

TEST_F(ZindlesInitTest, AuthorizationHeaderIsANewDictionaryOnEveryRead) {
    Zindles& z = CreateClient();
    // Without a session the header holds the content type alone. An Authorization entry put into
    // one map must appear neither in the other nor in a later read.
    auto first = z.AuthorizationHeader();
    auto second = z.AuthorizationHeader();
    first["Authorization"] = "Bearer x";
    EXPECT_EQ(second,
              (std::map<std::string, std::string>{{"Content-Type", "application/json;charset=UTF-8"}}));
    EXPECT_EQ(z.AuthorizationHeader(), second);
}

TEST_F(ZindlesInitTest, ASecondConfigurationIsIgnored) {
    Zindles& first = CreateClient();
    ZindlesInit* init = ZindlesInit::Instance;
    engine::SceneObject::Create("ZindlesInit")->AddComponent<ZindlesInit>();
    // The surplus component is counted only after a frame, by which time it has to be gone.
    Frame();
    EXPECT_EQ(ZindlesInit::Instance, init);
    EXPECT_EQ(Zindles::Instance, &first);
    EXPECT_EQ(engine::FindAll<ZindlesInit>(true).size(), 1u);
    EXPECT_EQ(engine::FindAll<Zindles>(true).size(), 1u);
}

TEST_F(ZindlesInitTest, InstancesAreClearedWithTheirObjects) {
    CreateClient();
    // Only the configuration's object is destroyed; the client goes as its child, and both static
    // pointers must be null after the frame instead of dangling.
    engine::Destroy(&ZindlesInit::Instance->sceneObject());
    Frame();
    EXPECT_EQ(ZindlesInit::Instance, nullptr);
    EXPECT_EQ(Zindles::Instance, nullptr);
}

TEST_F(ZindlesInitTest, ComponentTypesAreRegistered) {
    RegisterWalletComponents();
    for (const char* name : {"ZindlesInit", "Zindles", "ZindlesWebView", "ModuleManager"})
        EXPECT_TRUE(engine::ComponentRegistry::HasType(name)) << name;
}

TEST(ModuleManagerTest, ThePlayFabProbeComparesTheNamespaceExactly) {
    // The game's PlayFab module is in namespace "PlayFab"; the probe asks for "Playfab".
    EXPECT_FALSE(ModuleManager::IsPlayfabSDKInstalled());
    EXPECT_FALSE(ModuleManager::IsNamespaceLoaded("playfab"));
    EXPECT_FALSE(ModuleManager::IsNamespaceLoaded(""));
#ifdef BASTROW_HAS_PLAYFAB
    // Checked only in builds that have the module. It shows that the probe can find a namespace,
    // so the refusals above come from the letter case and the empty name.
    EXPECT_TRUE(ModuleManager::IsNamespaceLoaded("PlayFab"));
#endif
}

}  // namespace

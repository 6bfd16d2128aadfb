/*
 * Builds a test world around the wallet client and drives it. SetUp installs process-wide hooks
 * that point back at the fixture: outgoing requests land in sent, page loads go to pagesOpened and
 * then to onPage, desktop browser urls to browserOpened. TearDown clears these hooks, as they must
 * not outlive the fixture. The sign-ins and answer checks rest on RunUntil, which pumps HTTP, runs
 * a frame and samples secrets until a condition holds. UseServices has to come before
 * CreateClient, which reads the configuration. The secrets gathered on the way are searched for in
 * the log at the end.
 */
#include "wallet/support/WalletFixture.h"

#include <stdlib.h>

#include "engine/Application.h"
#include "engine/Configuration.h"
#include "engine/SecretStore.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "net/HttpClient.h"
#include "net/HttpRequest.h"
#include "wallet/Constants.h"
#include "wallet/TransferAPIRequest.h"
#include "wallet/URIParser.h"
#include "wallet/WalletExchange.h"
#include "wallet/ZindlesInit.h"
#include "wallet/ZindlesWebView.h"
#include "wallet/support/BrowserAgent.h"
#include "wallet/support/DevServices.h"
#include "webview/HeadlessWebView.h"

namespace wallettest {

namespace {

// Built on the first call and shared by the whole process; its destructor stops the service at
// exit. The reference lets Services() fill the pointer.
std::unique_ptr<DevServices>& TheServices() {
    static std::unique_ptr<DevServices> services;
    return services;
}

std::filesystem::path MakeTempDir(const char* prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    // mkdtemp writes the real name over the six X's, so pattern must be writable and holds the
    // created folder's path afterwards.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
    return pattern;
}

// rfind at position 0 matches a prefix: "Bearer abc" gives "abc". A value in another form comes
// back whole, so it still counts as a secret.
std::string AfterBearer(const std::string& value) {
    const std::string prefix = "Bearer ";
    return value.rfind(prefix, 0) == 0 ? value.substr(prefix.size()) : value;
}

}  // namespace

std::string SentRequest::Path() const {
    auto scheme = url.find("://");
    auto start = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    if (start == std::string::npos) return "/";
    return url.substr(start, url.find('?', start) - start);
}

void WalletFixture::SetUp() {
    EngineFixture::SetUp();
    ::setenv("BASTROW_NO_KEYRING", "1", 1);
    dir = MakeTempDir("bastrow-wallet-");
    ASSERT_TRUE(engine::Settings::Open(dir / "data"));
    engine::Configuration::Clear();
    engine::Application::SetIdentifier(kIdentifier);
    engine::Application::SetFocused(true);
    engine::Application::SetUrlOpener([this](const std::string& url) {
        browserOpened.push_back(url);
        // Keeps the text from the '?' onwards as one value. A url without a query gives an empty
        // string, which RememberSecret drops.
        RememberSecret(url.substr(url.find('?') == std::string::npos ? url.size() : url.find('?')));
    });
    net::HttpClient::SetNoProxy(true);
    engine::Application::AddHook(engine::FrameStage::Network, [] { net::HttpClient::Pump(); });

    ZindlesSDK::WalletExchange::SetObserver([this](const net::HttpRequest& r) {
        SentRequest s{r.Url(), r.Body(), r.Headers()};
        if (auto a = s.headers.find("Authorization"); a != s.headers.end())
            RememberSecret(AfterBearer(a->second));
        sent.push_back(std::move(s));
    });
    ZindlesSDK::ZindlesWebView::SetViewFactory([this]() -> std::unique_ptr<webview::WebView> {
        auto view = std::make_unique<webview::HeadlessWebView>();
        // v stays valid after the return: moving the unique_ptr out leaves the view at the same
        // address.
        view->SetRedirector([this, v = view.get()](const std::string& url) -> std::optional<std::string> {
            // Only the page that was loaded answers; the deep link it leads to is caught.
            if (v->Loads().empty() || v->Loads().back() != url) return std::nullopt;
            // Recorded before onPage is asked, so a page that is left open is listed too.
            pagesOpened.push_back(url);
            if (!onPage) return std::nullopt;
            auto next = onPage(url);
            if (next) {
                auto params = ZindlesSDK::URIParser::ParseURI(*next);
                if (auto code = params.find("code"); code != params.end()) RememberSecret(code->second);
            }
            return next;
        });
        return view;
    });
    // These handlers are static and outlive a test, so anything set earlier is dropped here.
    ZindlesSDK::ZindlesWebView::OnDeepLink = nullptr;
    ZindlesSDK::ZindlesWebView::OnDeepLinkWebGL = nullptr;
    ZindlesSDK::ZindlesWebView::OnCancelled.Clear();
    ZindlesSDK::Zindles::OnAuthorizationStart.Clear();
}

void WalletFixture::TearDown() {
    // The last sample and the log check run while the client and the open settings can still be
    // read.
    SampleSecrets();
    ExpectNoSecretLogged();
    ZindlesSDK::WalletExchange::SetObserver(nullptr);
    ZindlesSDK::ZindlesWebView::SetViewFactory(nullptr);
    ZindlesSDK::ZindlesWebView::OnDeepLink = nullptr;
    ZindlesSDK::ZindlesWebView::OnDeepLinkWebGL = nullptr;
    ZindlesSDK::ZindlesWebView::OnCancelled.Clear();
    ZindlesSDK::Zindles::OnAuthorizationStart.Clear();
    engine::Application::SetUrlOpener(nullptr);
    EngineFixture::TearDown();
    engine::Configuration::Clear();
    engine::Settings::Close();
    // With an error_code, a folder that can't be removed does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

DevServices& WalletFixture::Services() {
    if (!TheServices())
        TheServices() = std::make_unique<DevServices>(MakeTempDir("bastrow-wallet-services-"));
    return *TheServices();
}

BrowserAgent& WalletFixture::Browser() {
    if (!browser_) browser_ = std::make_unique<BrowserAgent>(Services());
    return *browser_;
}

void WalletFixture::UseServices() {
    DevServices& s = Services();
    // The service is shared between tests, so faults set by an earlier one would hit this one's
    // calls.
    s.ClearFaults();
    ASSERT_TRUE(engine::Configuration::LoadFile(s.ConfigFile().string()));
    RememberSecret(s.Config("wallet.app_key"));
    RememberSecret(s.Config("wallet.server_token"));
}

ZindlesSDK::Zindles& WalletFixture::CreateClient() {
    engine::SceneObject* object = engine::SceneObject::Create("ZindlesInit");
    object->AddComponent<ZindlesSDK::ZindlesInit>();
    return Z();
}

// A failed ASSERT in this and the other helpers returns from the helper, not from the calling
// test.
void WalletFixture::SignInAsGuest() {
    Answers answers;
    Z().AuthorizeGuest(answers.Success(), answers.Failure());
    ASSERT_TRUE(RunUntil([&] { return answers.Total() > 0; }));
    ASSERT_EQ(answers.successes, 1) << answers.error;
    ASSERT_TRUE(Z().session->IsGuestSession());
}

void WalletFixture::SignInAsUser(const std::string& email) {
    Answers answers;
    // The test's own page handler is set aside for the sign-in and put back once an answer has
    // come.
    auto previous = onPage;
    onPage = [this, email](const std::string& url) -> std::optional<std::string> {
        return Browser().ApproveAuthorization(url, email);
    };
    Z().Authorize(answers.Success(), answers.Failure());
    ASSERT_TRUE(RunUntil([&] { return answers.Total() > 0; }));
    onPage = previous;
    ASSERT_EQ(answers.successes, 1) << answers.error;
    ASSERT_TRUE(Z().session->DoesHaveRefreshToken());
}

void WalletFixture::LoadUser() {
    Answers details;
    Z().GetUserDetails(details.Ignoring<ZindlesSDK::Zindles::UserPtr>(), details.Failure());
    ExpectOneAnswer(details);
}

std::string WalletFixture::Stored(std::string_view key) {
    return engine::SecretStore::Get(key);
}

// The set keeps one copy, however often the same token is sampled.
void WalletFixture::RememberSecret(const std::string& value) {
    // Short values would match ordinary text by chance; the service's are long.
    if (value.size() >= 8) secrets.insert(value);
}

// Runs after every frame of RunUntil, so a token that is replaced during the test has been noted
// before it disappears from the store.
void WalletFixture::SampleSecrets() {
    using ZindlesSDK::Constants;
    for (auto key :
         {Constants::REFRESH_TOKEN_KEY, Constants::GUEST_TOKEN_KEY, Constants::GUEST_FIREBASE_TOKEN})
        RememberSecret(engine::SecretStore::Get(key));
    if (ZindlesSDK::Zindles::Instance && Z().session) RememberSecret(Z().session->AccessToken());
    for (const auto& r : sent) {
        if (!r.body) continue;
        // The bodies are searched as text: in {"code":"abcdefgh"} the match ends after the value's
        // opening quote, and the value runs to the next quote.
        for (const char* field : {"\"code\":\"", "\"refresh_token\":\"", "\"client_secret\":\""}) {
            auto at = r.body->find(field);
            if (at == std::string::npos) continue;
            at += std::string(field).size();
            RememberSecret(r.body->substr(at, r.body->find('"', at) - at));
        }
    }
    for (const auto& url : pagesOpened) {
        // "token=" also matches inside "firebase_token="; the set absorbs the repeat. A value ends
        // at '&' or, without one, at the end of the url.
        for (const char* param : {"token=", "firebase_token="}) {
            auto at = url.find(param);
            if (at == std::string::npos) continue;
            at += std::string(param).size();
            RememberSecret(url.substr(at, url.find('&', at) - at));
        }
    }
}

// A failure prints positions and fixed text, so the secret does not reach the test output either.
void WalletFixture::ExpectNoSecretLogged() {
    const std::string text = log.Text();
    for (const auto& secret : secrets)
        EXPECT_EQ(text.find(secret), std::string::npos) << "a secret reached the log";
}

// done() is asked before the clock, so a condition that already holds costs no frame, and one met
// by the last frame counts even if the limit has passed by then.
bool WalletFixture::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // Waits (bounded) for network activity rather than spinning; the frame then pumps it.
        net::HttpClient::WaitAndPump(std::chrono::milliseconds(2));
        Frame();
        SampleSecrets();
    }
    return true;
}

void WalletFixture::Settle() {
    RunUntil([] { return net::HttpClient::InFlight() == 0; });
    // An answer handled in a frame may send another request, so every round waits again. The
    // explicit Frame() is needed because RunUntil runs none when nothing is in flight.
    for (int i = 0; i < 10; ++i) {
        RunUntil([] { return net::HttpClient::InFlight() == 0; });
        Frame();
    }
}

void WalletFixture::ExpectOneAnswer(const Answers& answers) {
    ASSERT_TRUE(RunUntil([&] { return answers.Total() > 0; })) << "no answer came";
    // Gives a second answer time to arrive; a call that answers twice then shows a total of 2.
    Settle();
    EXPECT_EQ(answers.Total(), 1) << "successes " << answers.successes << ", failures " << answers.failures;
}

std::vector<webview::HeadlessWebView*> WalletFixture::LiveViews() const {
    std::vector<webview::HeadlessWebView*> out;
    // dynamic_cast gives null for a page without a view or with another kind of view, so both are
    // skipped.
    for (auto* page : engine::FindAll<ZindlesSDK::ZindlesWebView>(true))
        if (auto* v = dynamic_cast<webview::HeadlessWebView*>(page->view()); v && !page->IsDestroyed())
            out.push_back(v);
    return out;
}

std::vector<SentRequest> WalletFixture::SentTo(const std::string& path) const {
    std::vector<SentRequest> out;
    for (const auto& r : sent)
        if (r.Path() == path) out.push_back(r);
    return out;
}

}  // namespace wallettest

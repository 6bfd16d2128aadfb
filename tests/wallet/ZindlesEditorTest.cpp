// The development-host panel: the token page it opens, and the sign-in with a pasted token.
#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/ui/InputField.h"
#include "wallet/Constants.h"
#include "wallet/ZindlesEditor.h"
#include "wallet/support/WalletFixture.h"

using namespace ZindlesSDK;
using wallettest::Answers;
using wallettest::DevServices;

namespace {

class ZindlesEditorTest : public wallettest::WalletFixture {
protected:
    // The services are put in use before the client is created, so every test starts with a client
    // that already points at them and has only the panel left to open.
    void SetUp() override {
        WalletFixture::SetUp();
        UseServices();
        CreateClient();
    }
    // What a developer copies from the token page after signing in there.
    std::string TokenFromThePage(const std::string& pageUrl) {
        // pageUrl must begin with the services' base URL. The prefix is cut off by its length
        // alone, which leaves the path and query that the HTTP client, bound to the same address,
        // needs.
        const std::string path = pageUrl.substr(Services().BaseUrl().size());
        auto page = Services().Http().Get(path);
        // EXPECT is used because the ASSERT macros return nothing and cannot stand in a function
        // that returns a string.
        EXPECT_TRUE(page && page->status == 200);
        const std::string query = path.substr(path.find('?') + 1);
        httplib::Params form{{"email", DevServices::kAda}, {"password", DevServices::kPassword}};
        for (const char* key : {"app_id", "app_key"}) {
            // In "app_id=a1&app_key=k1" the key app_id is found at 0, so its value starts at 0 + 6
            // + 1 = 7 and runs to the '&' at 9, giving "a1". For app_key no '&' follows; the
            // length is then huge and substr stops at the end, giving "k1".
            const auto at = query.find(std::string(key) + "=") + std::string(key).size() + 1;
            form.emplace(key, query.substr(at, query.find('&', at) - at));
        }
        auto res = Services().Http().Post("/access-token", form);
        // A failed or refused sign-in gives an empty string, which the callers check before they
        // use the token.
        if (!res || res->status != 200) return {};
        const std::string open = "<code id=\"refresh-token\">";
        const auto start = res->body.find(open) + open.size();
        std::string token = res->body.substr(start, res->body.find('<', start) - start);
        RememberSecret(token);
        return token;
    }
    static bool PanelOpen() {
        // A panel that can still be found but is already marked destroyed counts as closed.
        auto* panel = engine::FindFirst<ZindlesEditor>(true);
        return panel && !panel->IsDestroyed();
    }
};

TEST_F(ZindlesEditorTest, OpeningThePanelSendsTheBrowserToTheTokenPage) {
    ZindlesEditor* panel = ZindlesEditor::Open();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->sceneObject().name(), ZindlesEditor::RESOURCE_NAME);
    EXPECT_EQ(ZindlesEditor::Create(), panel);  // one at a time
    // Checked after both Open and Create, so it also shows that asking for the panel again opens
    // no second page.
    ASSERT_EQ(browserOpened.size(), 1u);
    EXPECT_EQ(browserOpened[0], Services().BaseUrl() +
                                    "/access-token?app_id=" + Services().Config("wallet.app_id") +
                                    "&app_key=" + Services().Config("wallet.app_key"));
    // The pasted token is masked on screen.
    EXPECT_EQ(panel->codeInput->contentType(), engine::ui::InputField::ContentType::Password);
    EXPECT_TRUE(panel->codeInput->isFocused());
}

TEST_F(ZindlesEditorTest, APastedTokenSignsTheDeveloperIn) {
    Answers answers;
    Z().OnAuthorizationSuccess = answers.Success();
    Z().OnAuthorizationFailed = answers.Failure();
    ZindlesEditor* panel = ZindlesEditor::Open();
    // at() throws when no page was opened, so the test fails here instead of reading past the end.
    const std::string token = TokenFromThePage(browserOpened.at(0));
    ASSERT_FALSE(token.empty());

    // The blanks imitate a careless paste. The stored token is compared with the bare one below,
    // so they have to be trimmed on the way in.
    panel->codeInput->SetText(" " + token + " ");
    panel->AuthorizeTapped();
    panel->AuthorizeTapped();  // a second press before the panel is gone
    Frame();
    EXPECT_FALSE(PanelOpen());
    ExpectOneAnswer(answers);
    // Both presses came before the frame that removes the panel, so a single token request shows
    // that the second one was ignored.
    EXPECT_EQ(SentTo("/v1/oauth/token").size(), 1u);
    EXPECT_EQ(answers.successes, 1) << answers.error;
    EXPECT_EQ(Stored(Constants::REFRESH_TOKEN_KEY), token);
    EXPECT_TRUE(Z().session->DoesHaveAccessToken());

    Answers details;
    // Fetching the user proves that the new access token is accepted by the service, not just
    // present.
    Z().GetUserDetails(details.Ignoring<Zindles::UserPtr>(), details.Failure());
    ExpectOneAnswer(details);
    ASSERT_NE(Z().CurrentUser(), nullptr);
    EXPECT_EQ(Z().CurrentUser()->email, DevServices::kAda);
}

TEST_F(ZindlesEditorTest, APastedTokenTakesOverFromAStoredGuestOnlyOnceItWorks) {
    Answers guest;
    Z().AuthorizeGuest(guest.Success(), guest.Failure());
    ExpectOneAnswer(guest);
    ASSERT_EQ(guest.successes, 1) << guest.error;
    const std::string guestToken = Stored(Constants::GUEST_TOKEN_KEY);
    ASSERT_FALSE(guestToken.empty());
    // The subscription starts after the guest has signed in, so that sign-in is not in the list.
    // The list is declared before the subscription and so outlives it.
    std::vector<Zindles::AccountChange> changes;
    auto watch = Zindles::OnAccountChanged.Subscribe([&](Zindles::AccountChange c) { changes.push_back(c); });

    struct Case {
        bool realToken;
    };
    // The order matters: the failing token goes first and must leave the guest in place, because
    // the second pass needs that guest to replace.
    for (Case c : {Case{false}, Case{true}}) {
        Answers answers;
        Z().OnAuthorizationSuccess = answers.Success();
        Z().OnAuthorizationFailed = answers.Failure();
        ZindlesEditor* panel = ZindlesEditor::Open();
        const std::string token =
            c.realToken ? TokenFromThePage(browserOpened.back()) : "not-a-refresh-token";
        ASSERT_FALSE(token.empty());
        panel->codeInput->SetText(token);
        panel->AuthorizeTapped();
        ExpectOneAnswer(answers);
        if (!c.realToken) {
            EXPECT_EQ(answers.failures, 1);
            EXPECT_EQ(Stored(Constants::GUEST_TOKEN_KEY), guestToken) << "a token that fails keeps the guest";
            EXPECT_TRUE(Z().session->IsGuestSession());
            EXPECT_TRUE(changes.empty()) << "nobody's session ended";
        } else {
            EXPECT_EQ(answers.successes, 1) << answers.error;
            EXPECT_EQ(Stored(Constants::GUEST_TOKEN_KEY), "") << "the developer replaces the guest";
            EXPECT_EQ(Stored(Constants::REFRESH_TOKEN_KEY), token);
            EXPECT_FALSE(Z().session->IsGuestSession());
            // The list is not emptied between the passes. Exactly one entry means that the failed
            // token raised no change and that replacing the guest raised one SignedIn and no
            // separate sign-out.
            EXPECT_EQ(changes, std::vector<Zindles::AccountChange>{Zindles::AccountChange::SignedIn});
        }
    }
}

TEST_F(ZindlesEditorTest, CancellingClosesThePanelAndReportsNothing) {
    Answers answers;
    Z().OnAuthorizationSuccess = answers.Success();
    Z().OnAuthorizationFailed = answers.Failure();
    ZindlesEditor* panel = ZindlesEditor::Create();
    panel->codeInput->SetText("typed-but-not-used");
    panel->CancelTapped();
    Frame();
    EXPECT_FALSE(PanelOpen());
    // The zero counts below mean something only once work still under way has had time to report.
    Settle();
    EXPECT_EQ(answers.Total(), 0);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(Stored(Constants::REFRESH_TOKEN_KEY), "");
}

TEST_F(ZindlesEditorTest, ThePanelSurvivesASceneLoad) {
    ZindlesEditor::Create();
    // The other scene is built empty, so a panel found after the load can only be the one created
    // before it.
    engine::SceneManager::Register("EditorTestOther", [](engine::Scene&) {});
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("EditorTestOther"));
    EXPECT_TRUE(PanelOpen());
}

}  // namespace

/*
 * Runs ZindlesSession against storage in a temporary folder and checks which tokens decide its
 * state. The refresh, guest and guest Firebase tokens are shared by all session objects, while the
 * access token lives in one object's memory. A stored guest token makes the session a guest
 * session and is then returned in place of the access token. Settings must be open before tokens
 * are stored, so the fixture opens a new folder for each test and closes and deletes it
 * afterwards.
 */
#include "wallet/ZindlesSession.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "engine/SecretStore.h"
#include "engine/Settings.h"
#include "wallet/Constants.h"

using ZindlesSDK::Constants;
using ZindlesSDK::ZindlesSession;

namespace {

class ZindlesSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("BASTROW_NO_KEYRING", "1", 1);
        std::string pattern = (std::filesystem::temp_directory_path() / "bastrow-session-XXXXXX").string();
        // mkdtemp replaces the six X's inside the string itself, so it needs writable data, and
        // the folder's real name can be taken from pattern only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        ASSERT_TRUE(engine::Settings::Open(dir));
    }
    void TearDown() override {
        // Closed before the folder is deleted, so that nothing is still using the files in it.
        engine::Settings::Close();
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

// A null token means that nothing is written, and "" means that an empty value is written. The two
// are kept apart because both have to count as absent.
struct StateCase {
    const char* name;
    const char* refresh;  // nullptr: absent
    const char* guest;
    bool isAuthorized;
    bool isGuest;
    // Lets the test framework print the case's name in a failure instead of the raw bytes of the
    // struct.
    friend std::ostream& operator<<(std::ostream& o, const StateCase& c) { return o << c.name; }
};

class SessionStateTest : public ZindlesSessionTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(SessionStateTest, StorageDecidesTheState) {
    const StateCase& c = GetParam();
    // Written straight to the store and not through the session's setters, so the session has to
    // find its state in storage.
    if (c.refresh) engine::SecretStore::Set(Constants::REFRESH_TOKEN_KEY, c.refresh);
    if (c.guest) engine::SecretStore::Set(Constants::GUEST_TOKEN_KEY, c.guest);
    ZindlesSession s;
    EXPECT_EQ(s.IsAuthorized(), c.isAuthorized);
    EXPECT_EQ(s.IsGuestSession(), c.isGuest);
    // The pointer is tested before its first character is read, so both null and "" give false.
    EXPECT_EQ(s.DoesHaveRefreshToken(), c.refresh && *c.refresh);
    // A guest's access token is its guest token; otherwise the in-memory one (empty here).
    EXPECT_EQ(s.AccessToken(), c.isGuest ? std::string(c.guest) : std::string());
    // False for a guest as well, although AccessToken() then returns the guest token. Code that
    // asks this first cannot tell from it whether a guest can make calls.
    EXPECT_FALSE(s.DoesHaveAccessToken());
}

// With both tokens stored, the guest token decides: the session is authorized, but still a
// guest's. The function at the end turns the case names into test names, so they must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(States, SessionStateTest,
                         ::testing::Values(StateCase{"SignedOut", nullptr, nullptr, false, false},
                                           StateCase{"User", "refresh-1", nullptr, true, false},
                                           StateCase{"Guest", nullptr, "guest-1", true, true},
                                           StateCase{"GuestBeingUpgraded", "refresh-1", "guest-1", true,
                                                     true},
                                           // An empty stored value counts as absent.
                                           StateCase{"EmptyValues", "", "", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZindlesSessionTest, AccessTokenIsPerObjectAndTheRestIsShared) {
    ZindlesSession a;
    a.SetRefreshToken("refresh-1");
    a.SetAccessToken("access-1");
    EXPECT_TRUE(a.DoesHaveAccessToken());
    EXPECT_EQ(a.AccessToken(), "access-1");

    // A second object sees the refresh token set through the first, but starts without an access
    // token.
    ZindlesSession b;
    EXPECT_EQ(b.AccessToken(), "");
    EXPECT_EQ(b.IsAuthorized(), a.IsAuthorized());
    EXPECT_EQ(b.RefreshToken(), "refresh-1");

    // Set through b, yet it changes what a returns: a's access token was "access-1" and is hidden
    // from now on.
    b.SetGuestToken("guest-1");
    // Now a guest session for both: the guest token wins over the in-memory one.
    EXPECT_EQ(a.AccessToken(), "guest-1");
    EXPECT_FALSE(b.DoesHaveAccessToken());
}

TEST_F(ZindlesSessionTest, InvalidatingKeepsWhatEachOperationShouldKeep) {
    ZindlesSession s;
    s.SetRefreshToken("refresh-1");
    s.SetGuestToken("guest-1");
    s.SetGuestFirebaseToken("firebase-1");
    s.SetAccessToken("access-1");

    // Removes both guest tokens and nothing else. AccessToken() then falls back from "guest-1" to
    // the object's own "access-1".
    s.InvalidateGuestSession();
    EXPECT_EQ(s.GuestToken(), "");
    EXPECT_EQ(s.GuestFirebaseToken(), "");
    EXPECT_EQ(s.RefreshToken(), "refresh-1");
    EXPECT_EQ(s.AccessToken(), "access-1");

    // Static, so it has no object whose access token it could clear. The session stops being
    // authorized although "access-1" is still there, because only the shared tokens decide that.
    ZindlesSession::Invalidate();
    EXPECT_EQ(s.RefreshToken(), "");
    EXPECT_FALSE(s.IsAuthorized());
    EXPECT_EQ(s.AccessToken(), "access-1");
    // Deleting what is absent does nothing.
    ZindlesSession::Invalidate();
    s.InvalidateGuestSession();
    EXPECT_FALSE(s.IsAuthorized());
}

TEST_F(ZindlesSessionTest, TokensAreNotKeptInThePlainSettings) {
    ZindlesSession s;
    s.SetRefreshToken("refresh-secret-1");
    s.SetGuestToken("guest-secret-1");
    for (auto key : {Constants::REFRESH_TOKEN_KEY, Constants::GUEST_TOKEN_KEY})
        EXPECT_FALSE(engine::Settings::HasKey(key)) << key;
    // A new object still finds the token, so keeping it out of the plain settings has not lost it.
    EXPECT_EQ(ZindlesSession().RefreshToken(), "refresh-secret-1");
}

TEST_F(ZindlesSessionTest, ATokenLeftInThePlainSettingsIsReadAndMoved) {
    // As an earlier installation stored it.
    engine::Settings::SetString(Constants::REFRESH_TOKEN_KEY, "old-refresh-1");
    ZindlesSession s;
    EXPECT_TRUE(s.DoesHaveRefreshToken());
    EXPECT_EQ(s.RefreshToken(), "old-refresh-1");
    // Reading the token is enough to move it: the plain entry is gone, and the session stays
    // authorized on the moved copy.
    EXPECT_FALSE(engine::Settings::HasKey(Constants::REFRESH_TOKEN_KEY));
    EXPECT_TRUE(s.IsAuthorized());
}

TEST_F(ZindlesSessionTest, EmptyWriteLeavesTheTokenAbsent) {
    ZindlesSession s;
    s.SetRefreshToken("refresh-1");
    // Writing an empty token works as a removal, so no empty value is left behind to be taken for
    // a sign-in.
    s.SetRefreshToken("");
    EXPECT_FALSE(s.DoesHaveRefreshToken());
    EXPECT_FALSE(s.IsAuthorized());
}

// Storage that takes nothing (here: a data folder that cannot be made) does not stop a token
// received in this run from being used in this run.
TEST_F(ZindlesSessionTest, TokensLastTheRunWhateverStorageDoes) {
    // A folder cannot be created beneath a plain file, whatever rights the test runs with, so the
    // failure is certain.
    const std::filesystem::path file = dir / "plain-file";
    std::ofstream(file) << "x";
    ASSERT_FALSE(engine::Settings::Open(file / "data"));

    ZindlesSession s;
    s.SetGuestToken("guest-run");
    s.SetGuestFirebaseToken("firebase-run");
    EXPECT_EQ(engine::SecretStore::Get(Constants::GUEST_TOKEN_KEY), "") << "storage took nothing";
    // New objects see the tokens although storage is empty, so the copy kept for the run is shared
    // and not held by s.
    EXPECT_TRUE(ZindlesSession().IsGuestSession());
    EXPECT_EQ(ZindlesSession().AccessToken(), "guest-run");
    EXPECT_EQ(ZindlesSession().GuestFirebaseToken(), "firebase-run");
    s.SetRefreshToken("refresh-run");
    // Invalidating has to drop the copy kept for the run as well, or the guest would come back in
    // the next object.
    s.InvalidateGuestSession();
    EXPECT_FALSE(ZindlesSession().IsGuestSession());
    EXPECT_EQ(ZindlesSession().RefreshToken(), "refresh-run");
    ZindlesSession::Invalidate();
    EXPECT_FALSE(ZindlesSession().IsAuthorized());

    // Another store is another run's: nothing carries over to it.
    s.SetRefreshToken("refresh-run");
    // A working store is opened while a refresh token is still held for the run. That token must
    // be neither used with the new store nor written to it.
    ASSERT_TRUE(engine::Settings::Open(dir));
    EXPECT_FALSE(ZindlesSession().IsAuthorized());
}

}  // namespace

// The game's stored data lost or damaged between two starts: the next start signs in afresh,
// the token it receives works at once, and the start after that signs in with it.
#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/SecretStore.h"
#include "engine/Settings.h"
#include "wallet/Constants.h"
#include "wallet/support/WalletFixture.h"

using namespace ZindlesSDK;
using wallettest::Answers;
namespace fs = std::filesystem;

namespace {

// The damage runs on the data folder while Settings is closed, and the next Open has to cope with
// whatever it leaves there. The name becomes the last part of the test's name, so it has to be
// unique and hold only letters, digits and underscores.
struct DamageCase {
    const char* name;
    std::function<void(const fs::path& data)> damage;
    friend std::ostream& operator<<(std::ostream& o, const DamageCase& c) { return o << c.name; }
};

class StorageRecoveryTest : public wallettest::WalletFixture,
                            public ::testing::WithParamInterface<DamageCase> {
protected:
    void SetUp() override {
        WalletFixture::SetUp();
        UseServices();
        CreateClient();
    }
    // What the next process finds: the files only.
    void NextStart() {
        // Closing first drops what is held in memory, so the reopened settings can only come from
        // the files.
        engine::Settings::Close();
        ASSERT_TRUE(engine::Settings::Open(dir / "data"));
    }
};

TEST_P(StorageRecoveryTest, TheNextStartSignsInAfreshAndTheStartAfterKeepsIt) {
    SignInAsGuest();
    const std::string first = Stored(Constants::GUEST_TOKEN_KEY);
    ASSERT_FALSE(first.empty());
    // Closed before the damage, so that no open database writes over it afterwards. NextStart
    // closes once more, so Close has to bear a second call in a row.
    engine::Settings::Close();
    GetParam().damage(dir / "data");
    NextStart();

    EXPECT_FALSE(ZindlesSession().IsAuthorized()) << "the old guest's token is gone";
    SignInAsGuest();
    const std::string second = ZindlesSession().GuestToken();
    EXPECT_FALSE(second.empty());
    EXPECT_NE(second, first);
    EXPECT_EQ(Stored(Constants::GUEST_TOKEN_KEY), second) << "stored again";
    Answers details;
    Z().GetUserDetails(details.Ignoring<Zindles::UserPtr>(), details.Failure());
    ExpectOneAnswer(details);
    EXPECT_EQ(details.successes, 1) << details.error;

    NextStart();
    EXPECT_EQ(ZindlesSession().GuestToken(), second);
    Answers again;
    Z().AuthorizeGuest(again.Success(), again.Failure());
    ExpectOneAnswer(again);
    EXPECT_EQ(again.successes, 1) << again.error;
    // One guest from before the damage and one from after it. The sign-in on the last start uses
    // the stored token and adds none.
    EXPECT_EQ(SentTo("/v1/new-guest").size(), 2u) << "no third guest";
}

void Overwrite(const fs::path& file, const std::string& bytes) {
    // Whatever stands at the path goes first, a folder included. The temporary stream is closed at
    // the end of its statement, so the bytes are in the file before the settings open again.
    fs::remove_all(file);
    std::ofstream(file, std::ios::binary) << bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Damage, StorageRecoveryTest,
    ::testing::Values(
        DamageCase{"KeyFileRemoved",
                   [](const fs::path& d) { fs::remove(d / engine::SecretStore::KEY_FILE_NAME); }},
        DamageCase{"KeyFileReplaced",
                   [](const fs::path& d) {
                       std::string other(32, '\0');
                       randombytes_buf(other.data(), other.size());
                       Overwrite(d / engine::SecretStore::KEY_FILE_NAME, other);
                   }},
        DamageCase{"KeyFileShortened",
                   [](const fs::path& d) { Overwrite(d / engine::SecretStore::KEY_FILE_NAME, "short"); }},
        DamageCase{"SettingsGarbage",
                   [](const fs::path& d) {
                       Overwrite(d / engine::Settings::DATABASE_FILE_NAME, std::string(4096, 'G'));
                   }},
        DamageCase{"SettingsAFolder",
                   [](const fs::path& d) {
                       // A folder cannot be created where a file stands, so the file goes first.
                       // The inner "x" keeps the folder from being empty, and a plain fs::remove
                       // fails on a folder that is not empty.
                       fs::remove(d / engine::Settings::DATABASE_FILE_NAME);
                       fs::create_directories(d / engine::Settings::DATABASE_FILE_NAME / "x");
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

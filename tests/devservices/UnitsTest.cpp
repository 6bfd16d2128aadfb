// The small pieces under the services: state file, secrets, text checks, command line.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ServiceFixture.h"
#include "devservices/Database.h"
#include "devservices/Ledger.h"
#include "devservices/LocalConfigFile.h"
#include "devservices/Secrets.h"
#include "devservices/ServiceConfig.h"
#include "devservices/Text.h"
#include "devservices/TokenStore.h"

namespace devservices::testing {
namespace {

TEST(Database, StoresOutsideTextVerbatimAndRollsBackOnFailure) {
    TempDir dir;
    std::string file = (dir.Path() / "state.sqlite3").string();
    // Spliced into the SQL, the quote would end the literal and the rest would drop a table; bound
    // as ?2 it is only text.
    const std::string hostile = "x'); DROP TABLE users; --";
    {
        Database db(file);
        db.Transaction([&] { db.Run("INSERT INTO meta (key, value) VALUES (?1, ?2)", "k", hostile); });
        // k2 goes in first and would succeed alone. The second insert repeats the key k, so the
        // whole transaction must be undone and the error passed on to the caller.
        EXPECT_THROW(db.Transaction([&] {
            db.Run("INSERT INTO meta (key, value) VALUES (?1, ?2)", "k2", "v");
            db.Run("INSERT INTO meta (key, value) VALUES (?1, ?2)", "k", "duplicate");
        }),
                     DatabaseError);
    }
    // The block above closed the first connection, so what is read here comes from the file.
    Database reopened(file);
    reopened.Transaction([&] {
        Statement st = reopened.Prepare("SELECT key, value FROM meta ORDER BY key");
        ASSERT_TRUE(st.Step());
        EXPECT_EQ(st.Text(0), "k");
        EXPECT_EQ(st.Text(1), hostile);
        EXPECT_FALSE(st.Step());  // k2 went with the failed transaction
    });
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
}

TEST(Database, AnOlderStateFileGainsTokenFamilies) {
    TempDir dir;
    std::string file = (dir.Path() / "state.sqlite3").string();
    std::string refresh;
    {
        Database db(file);
        refresh = TokenStore(db).Issue(TokenStore::Kind::Refresh, "u1", "app1", 0);
        // As the first schema had it.
        db.Transaction([&] {
            // Takes the file back to version 1 by removing the column and resetting the version
            // number, so that reopening has an upgrade to do while the token issued above stays in
            // place.
            db.Run("ALTER TABLE tokens DROP COLUMN family");
            db.Run("PRAGMA user_version = 1");
        });
    }
    Database reopened(file);
    TokenStore tokens(reopened);
    TokenStore::Rotated rotated = tokens.RotateRefresh(refresh, "app1");
    ASSERT_EQ(rotated.outcome, TokenStore::Rotation::Rotated);
    EXPECT_EQ(rotated.grant.userId, "u1");
    // Showing the spent token a second time is Reused, not Invalid, and it also ends the token
    // that replaced it. Invalid is for a token that was never issued.
    EXPECT_EQ(tokens.RotateRefresh(refresh, "app1").outcome, TokenStore::Rotation::Reused);
    EXPECT_FALSE(tokens.Find(TokenStore::Kind::Refresh, rotated.token));  // the family ended with it
    EXPECT_EQ(tokens.RotateRefresh("unknown", "app1").outcome, TokenStore::Rotation::Invalid);
}

TEST(Database, ConstraintFailuresAreReportedAsSuch) {
    Database db(":memory:");
    // EXPECT_THROW would not let the exception be examined, so it is caught by hand; FAIL is
    // reached if the second insert of the key 'a' goes through.
    try {
        db.Transaction([&] {
            db.Run("INSERT INTO meta (key, value) VALUES ('a', 'b')");
            db.Run("INSERT INTO meta (key, value) VALUES ('a', 'c')");
        });
        FAIL() << "no error";
    } catch (const DatabaseError& e) {
        EXPECT_TRUE(e.IsConstraint());
    }
}

TEST(Ledger, UnknownAccountsAndRefusalTexts) {
    Database db(":memory:");
    Ledger ledger(db);
    EXPECT_FALSE(ledger.SetBalance("0xmissing", 1, 0));
    EXPECT_EQ(Ledger::NotEnoughMessage(1234, 1000000),
              "Not enough Zindles: the account holds 1,234, the transfer needs 1,000,000.");
}

TEST(Secrets, TokensAreRandomAndUrlSafe) {
    std::string a = Secrets::RandomToken(32);
    std::string b = Secrets::RandomToken(32);
    EXPECT_NE(a, b);
    // 32 bytes are 256 bits, which at 6 bits per character take 43 characters without padding. The
    // alphabet below has no =, + or /, which would need escaping in a URL.
    EXPECT_EQ(a.size(), 43u);
    EXPECT_EQ(a.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    EXPECT_EQ(Secrets::RandomHex(20).size(), 40u);
    EXPECT_EQ(Secrets::Hash("abc"), "ba7636373b41d9e2f21ad155e806639ad2ece9a3b7841b1c721466f4d865d212");
    EXPECT_TRUE(Secrets::Equal("same", "same"));
    EXPECT_FALSE(Secrets::Equal("same", "Same"));
    EXPECT_FALSE(Secrets::Equal("same", "same "));
}

TEST(Secrets, PasswordsAreSaltedAndChecked) {
    std::string one = Secrets::HashPassword("correct horse");
    std::string two = Secrets::HashPassword("correct horse");
    // The salt makes equal passwords give different records, so a password is checked through
    // VerifyPassword and not by comparing records.
    EXPECT_NE(one, two);
    EXPECT_EQ(one.find("correct"), std::string::npos);
    EXPECT_TRUE(Secrets::VerifyPassword("correct horse", one));
    EXPECT_FALSE(Secrets::VerifyPassword("correct hors", one));
    std::string tampered = one;
    // Picks a last character that is sure to differ: 0 becomes 1, anything else becomes 0.
    tampered.back() = tampered.back() == '0' ? '1' : '0';
    EXPECT_FALSE(Secrets::VerifyPassword("correct horse", tampered));
    // Records that break the format must give false, not an exception: empty, without fields, cut
    // short, with x where a number belongs and with zz where hex digits do.
    for (const char* bad :
         {"", "plain", "pbkdf2-sha256$", "pbkdf2-sha256$x$00$00", "pbkdf2-sha256$10$zz$00"}) {
        EXPECT_FALSE(Secrets::VerifyPassword("correct horse", bad)) << bad;
    }
}

TEST(Text, NamesAndAddresses) {
    // Length counts code points: "Zoë" is 3 in 4 bytes and passes, "Zo" is 2 and fails.
    // "tab\there" has 8 and fits the range, so it is the tab that gets it refused.
    EXPECT_TRUE(Text::IsValidName("Zoë", 3, 25));
    EXPECT_FALSE(Text::IsValidName("Zo", 3, 25));
    EXPECT_FALSE(Text::IsValidName("tab\there", 3, 25));
    EXPECT_FALSE(Text::IsValidName("\xc3\x28xx", 3, 25));      // broken UTF-8
    // The two x bring this to three characters, so its length is not why it fails.
    EXPECT_FALSE(Text::IsValidName("\xed\xa0\x80xx", 3, 25));  // a surrogate
    EXPECT_EQ(Text::CodePoints("Zoë Ünal"), 8u);
    EXPECT_TRUE(Text::IsValidEmail("ada@demo.test"));
    for (const char* bad :
         {"ada", "@demo.test", "ada@", "ada@@demo.test", "a da@demo.test", "ada@demo.test."}) {
        EXPECT_FALSE(Text::IsValidEmail(bad)) << bad;
    }
    // Bytes are escaped, not characters: é is C3 A9 in UTF-8 and becomes %C3%A9. A space becomes
    // %20, not a plus sign.
    EXPECT_EQ(Text::PercentEncode("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
    EXPECT_EQ(Text::GroupThousands(0), "0");
    EXPECT_EQ(Text::GroupThousands(1000), "1,000");
    EXPECT_EQ(Text::GroupThousands(-1234567), "-1,234,567");
}

TEST(LocalConfig, WritesKeyValueLinesReadableByTheOwnerOnly) {
    TempDir dir;
    std::filesystem::path file = dir.Path() / "sub" / "local.conf";
    // The sub directory does not exist yet, so Write has to create it. The last argument spans two
    // lines, and neither may show up as an entry when the file is read.
    LocalConfigFile::Write(file, {{"wallet.app_id", "app_1"}, {"playfab.title_id", "AB12C"}}, "two\nlines");
    LocalConfigFile::Entries expected = {{"wallet.app_id", "app_1"}, {"playfab.title_id", "AB12C"}};
    EXPECT_EQ(LocalConfigFile::Read(file), expected);
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600);
    // A line break in a value would start another line of the file, so Write throws, and the
    // entries written before must still be there.
    EXPECT_THROW(LocalConfigFile::Write(file, {{"key", "line\nbreak"}}, ""), std::runtime_error);
    EXPECT_EQ(LocalConfigFile::Read(file), expected);
}

TEST(ServiceConfigParse, GoodCommandLines) {
    ServiceConfig::ParseResult r =
        ServiceConfig::Parse({"--port", "8080", "--data", "/tmp/x/state.db", "--test-control", "--demo-user",
                              "Eve Demo,eve@demo.test,70", "--guest-zindles", "0", "--redirect-uri",
                              "app://done", "--rotate-refresh-tokens"});
    ASSERT_TRUE(r.config) << r.error;
    EXPECT_EQ(r.config->port, 8080);
    EXPECT_TRUE(r.config->testControl);
    // Not given on the command line; it follows the directory of the data file, /tmp/x.
    EXPECT_EQ(r.config->configOut, "/tmp/x/local.conf");
    // Naming a user replaces the two default ones rather than joining them.
    ASSERT_EQ(r.config->demoUsers.size(), 1u);
    EXPECT_EQ(r.config->demoUsers[0].email, "eve@demo.test");
    EXPECT_EQ(r.config->demoUsers[0].zindles, 70);
    EXPECT_EQ(r.config->guestZindles, 0);
    EXPECT_EQ(r.config->redirectUris, std::vector<std::string>{"app://done"});
    EXPECT_TRUE(r.config->rotateRefreshTokens);

    ServiceConfig::ParseResult defaults = ServiceConfig::Parse({});
    ASSERT_TRUE(defaults.config);
    EXPECT_EQ(defaults.config->port, 0);
    EXPECT_EQ(defaults.config->demoUsers.size(), 2u);
    EXPECT_EQ(defaults.config->dataFile.filename(), "dev-services.sqlite3");
    EXPECT_FALSE(defaults.config->rotateRefreshTokens);
    EXPECT_TRUE(ServiceConfig::Parse({"--help"}).help);
}

TEST(ServiceConfigParse, BadCommandLines) {
    // Causes in order: a missing value, a port above 65535, letters after the number, a
    // certificate on its own, a user without the other fields, a negative balance, a password too
    // short, a single thread, an unknown option and an address without a scheme.
    std::vector<std::vector<std::string>> cases = {
        {"--port"},
        {"--port", "70000"},
        {"--port", "12x"},
        {"--cert", "c.pem"},
        {"--demo-user", "nobody"},
        {"--demo-user", "Eve,eve@demo.test,-1"},
        {"--demo-password", "short"},
        {"--threads", "1"},
        {"--bogus"},
        {"--redirect-uri", "nothing"},
    };
    for (const auto& args : cases) {
        ServiceConfig::ParseResult r = ServiceConfig::Parse(args);
        EXPECT_FALSE(r.config) << args[0];
        EXPECT_FALSE(r.error.empty()) << args[0];
    }
}

}  // namespace
}  // namespace devservices::testing

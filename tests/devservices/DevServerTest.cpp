/*
 * Checks a DevServer through real connections and through the files it writes. Most tests use the
 * server that the ServiceTest fixture provides, with Configure as the place to change its
 * settings; the HTTPS and port tests build their own server in a temporary folder, because they
 * need a certificate or expect Start to throw. Together they cover the configuration handed to the
 * game, what a restart keeps, error answers, the test control switch and TLS.
 */
#include "devservices/DevServer.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>

#include "RawConnection.h"
#include "ServiceFixture.h"
#include "devservices/LocalConfigFile.h"

namespace devservices::testing {
namespace {

using nlohmann::json;

// Turns the file's key and value pairs into a map; when a key is repeated, the last value wins.
std::map<std::string, std::string> ReadConfig(const std::filesystem::path& file) {
    std::map<std::string, std::string> out;
    for (const auto& [k, v] : LocalConfigFile::Read(file)) out[k] = v;
    return out;
}

class DevServerTest : public ServiceTest {};

TEST_F(DevServerTest, WritesTheGamesLocalConfiguration) {
    std::filesystem::path file = Dir() / "local.conf";
    std::map<std::string, std::string> conf = ReadConfig(file);
    EXPECT_EQ(conf["wallet.environment"], "development");
    EXPECT_EQ(conf["wallet.base_url"], Server().BaseUrl());
    EXPECT_EQ(conf["playfab.base_url"], Server().BaseUrl());
    EXPECT_EQ(conf["wallet.app_id"], Game().appId);
    EXPECT_EQ(conf["wallet.app_key"], Game().appKey);
    EXPECT_EQ(conf["wallet.server_token"], Game().serverToken);
    EXPECT_EQ(conf["wallet.game_address"], Game().gameAddress);
    EXPECT_EQ(conf["playfab.title_id"], Game().titleId);
    // These are the eight keys compared above. Looking up a missing key with [] adds it with an
    // empty value, so absence shows in the comparisons, and this count catches keys that were not
    // expected.
    EXPECT_EQ(conf.size(), 8u);
    EXPECT_TRUE(Server().BaseUrl().starts_with("http://127.0.0.1:"));
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The file holds the app key and the server token, so only its owner may read or write it. The
    // mask removes the file type bits from st_mode.
    EXPECT_EQ(info.st_mode & 0777, 0600);
}

// Takes one value of each sort before the restart: the game's credentials, a guest's token and a
// balance of 321, which no new account would have by chance.
TEST_F(DevServerTest, StateAndCredentialsSurviveARestart) {
    GameCredentials before = Game();
    GuestSession guest = NewGuest();
    SetBalance(guest.address, 321);
    Restart();
    EXPECT_EQ(Game().appId, before.appId);
    EXPECT_EQ(Game().appKey, before.appKey);
    EXPECT_EQ(Game().serverToken, before.serverToken);
    EXPECT_EQ(Game().titleId, before.titleId);
    // Compared with the address in use now, since the configuration must lead the game to the
    // restarted server.
    EXPECT_EQ(ReadConfig(Dir() / "local.conf")["wallet.base_url"], Server().BaseUrl());
    EXPECT_EQ(Body(GetWithBearer("/v1/me", guest.accessToken))["userId"], guest.userId);
    EXPECT_EQ(Zindles(guest.address), 321);
}

TEST_F(DevServerTest, StateFileKeepsNoTokenInTheClear) {
    GuestSession guest = NewGuest();
    UserSession ada = SignInUser("ada@demo.test");
    // Stopped first, so the files are not being written while they are read.
    Server().Stop();
    std::string state;
    for (const auto& entry : std::filesystem::directory_iterator(Dir())) {
        // The prefix also takes in files that SQLite keeps beside a database, such as its journal
        // or write-ahead log, where a token could be left as well.
        if (entry.path().filename().string().starts_with("dev-services.sqlite3")) {
            std::FILE* f = std::fopen(entry.path().c_str(), "rb");
            ASSERT_NE(f, nullptr);
            char buffer[4096];
            std::size_t n;
            while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) state.append(buffer, n);
            std::fclose(f);
        }
    }
    // Without this, finding no file at all would satisfy every search below.
    ASSERT_FALSE(state.empty());
    for (const std::string& token :
         {guest.accessToken, guest.firebaseToken, ada.accessToken, ada.refreshToken}) {
        EXPECT_EQ(state.find(token), std::string::npos);
    }
    EXPECT_EQ(state.find("bastrow-demo"), std::string::npos);
}

// Paths under /v1 answer errors as JSON with a message, and other paths as an HTML page, so each
// kind of caller gets a form it can read.
TEST_F(DevServerTest, ErrorsKeepTheirRouteFamilysShape) {
    httplib::Result page = Client()->Get("/no/such/page");
    EXPECT_EQ(page->status, 404);
    EXPECT_TRUE(page->get_header_value("Content-Type").starts_with("text/html"));
    httplib::Result api = Client()->Get("/v1/no/such/call");
    EXPECT_EQ(api->status, 404);
    EXPECT_TRUE(Body(api)["message"].is_string());
    // 2 << 20 is 2,097,152 characters, enough to go over the server's limit on a request body.
    std::string huge(2 << 20, 'x');
    httplib::Result tooBig = PostJson("/v1/new-guest", huge, Game().serverToken);
    ASSERT_TRUE(tooBig);
    EXPECT_EQ(tooBig->status, 413);
    // The service still answers.
    EXPECT_EQ(PostJson("/v1/new-guest", "{}", Game().serverToken)->status, 200);
}

// The same fixture with test control switched off before the server starts.
class NoTestControlTest : public ServiceTest {
protected:
    void Configure(ServiceConfig& config) override { config.testControl = false; }
};

TEST_F(NoTestControlTest, TestControlIsAbsentWithoutTheFlag) {
    for (const char* path : {"/test-control/faults", "/test-control/ledger", "/test-control/accounts"}) {
        EXPECT_EQ(Client()->Get(path)->status, 404) << path;
    }
    // Both bodies are well formed, so a 404 means that the route is absent and not that its input
    // was refused.
    EXPECT_EQ(PostJson("/test-control/faults", R"({"route":"/v1/me","kind":"drop"})")->status, 404);
    EXPECT_EQ(PostJson("/test-control/expire", R"({"kinds":["access"]})")->status, 404);
}

// A self-signed certificate for 127.0.0.1, written as PEM files.
void WriteCertificate(const std::filesystem::path& cert, const std::filesystem::path& key) {
    EVP_PKEY* pkey = EVP_EC_gen("P-256");
    ASSERT_NE(pkey, nullptr);
    X509* x509 = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(x509), 1);
    // Valid from a minute ago, so a small difference between clocks does not make it "not yet
    // valid", and for an hour from now.
    X509_gmtime_adj(X509_getm_notBefore(x509), -60);
    X509_gmtime_adj(X509_getm_notAfter(x509), 3600);
    X509_set_pubkey(x509, pkey);
    X509_NAME* name = X509_get_subject_name(x509);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"),
                               -1, -1, 0);
    // Issuer and subject are the same name, which together with signing by its own key makes the
    // certificate self-signed.
    X509_set_issuer_name(x509, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, x509, x509, nullptr, nullptr, 0);
    // The client connects by IP address and checks it against this alternative name entry.
    X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
    // X509_add_ext stores a copy, so the extension made here still has to be freed. The -1 appends
    // it at the end.
    X509_add_ext(x509, san, -1);
    X509_EXTENSION_free(san);
    // Signed last, because the signature covers every field set above.
    ASSERT_GT(X509_sign(x509, pkey, EVP_sha256()), 0);
    std::FILE* c = std::fopen(cert.c_str(), "wb");
    PEM_write_X509(c, x509);
    std::fclose(c);
    std::FILE* k = std::fopen(key.c_str(), "wb");
    PEM_write_PrivateKey(k, pkey, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(k);
    X509_free(x509);
    EVP_PKEY_free(pkey);
}

TEST(DevServerHttps, ServesTlsWithTheGivenCertificate) {
    TempDir dir;
    ServiceConfig config = ServiceConfig::ForDirectory(dir.Path());
    config.testControl = true;
    // Half a second keeps the wait for the silent connection below short, well inside the five
    // seconds allowed there.
    config.headerTimeoutMs = 500;
    config.certFile = dir.Path() / "cert.pem";
    config.keyFile = dir.Path() / "key.pem";
    WriteCertificate(config.certFile, config.keyFile);
    DevServer server(config);
    server.Start();
    ASSERT_TRUE(server.BaseUrl().starts_with("https://127.0.0.1:"));
    EXPECT_EQ(ReadConfig(dir.Path() / "local.conf")["wallet.base_url"], server.BaseUrl());

    httplib::SSLClient client("127.0.0.1", server.Port());
    // A self-signed certificate is its own authority, so the client can verify the server with the
    // same file.
    client.set_ca_cert_path(config.certFile.c_str());
    client.enable_server_certificate_verification(true);
    httplib::Result res = client.Get("/v1/accounts/" + server.Credentials().gameAddress + "/balance");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(json::parse(res->body)["zindles"], 1000000);

    // Faults that act on the connection work over TLS too.
    const std::string balance = "/v1/accounts/" + server.Credentials().gameAddress + "/balance";
    // Returns nothing, as ASSERT macros require, and checks that the rule was accepted before a
    // test relies on it.
    auto fault = [&](const json& rule) {
        httplib::Result added = client.Post("/test-control/faults", rule.dump(), "application/json");
        ASSERT_TRUE(added);
        ASSERT_EQ(added->status, 200) << added->body;
    };
    // The * in the route stands for the account address, so the rule matches the balance path
    // built above.
    fault({{"route", "/v1/accounts/*/balance"},
           {"kind", "status"},
           {"status", 401},
           {"reason", "Token expired"}});
    httplib::Result expired = client.Get(balance);
    ASSERT_TRUE(expired);
    EXPECT_EQ(expired->status, 401);
    EXPECT_EQ(expired->reason, "Token expired");
    fault({{"route", "/v1/accounts/*/balance"}, {"kind", "drop"}});
    // A dropped connection gives no response at all, so the result is empty. The rule is then used
    // up, and the next request must connect anew and succeed.
    EXPECT_FALSE(client.Get(balance));
    EXPECT_EQ(client.Get(balance)->status, 200);

    // A client that never finishes its handshake is let go at the deadline.
    RawConnection silent(server.Port());
    // This connection sends nothing, so its TLS handshake never begins and only the server's time
    // limit can close it.
    EXPECT_TRUE(silent.ClosedWithin(std::chrono::seconds(5)));

    // Plain HTTP on the TLS port gets nothing useful.
    httplib::Client plain("127.0.0.1", server.Port());
    plain.set_read_timeout(5);
    httplib::Result refused = plain.Get("/");
    // Either no answer or an error status is accepted; what counts is that the page is not served
    // without TLS.
    EXPECT_TRUE(!refused || refused->status != 200);
}

// Neither file exists, so Start must throw instead of going on without TLS.
TEST(DevServerHttps, RefusesAKeyThatDoesNotLoad) {
    TempDir dir;
    ServiceConfig config = ServiceConfig::ForDirectory(dir.Path());
    config.certFile = dir.Path() / "missing-cert.pem";
    config.keyFile = dir.Path() / "missing-key.pem";
    DevServer server(config);
    EXPECT_THROW(server.Start(), std::runtime_error);
}

TEST(DevServerPorts, AnExplicitPortInUseIsAnError) {
    TempDir a;
    TempDir b;
    DevServer first(ServiceConfig::ForDirectory(a.Path()));
    first.Start();
    ServiceConfig config = ServiceConfig::ForDirectory(b.Path());
    config.port = first.Port();
    // The second server has a folder of its own, so the port is the only thing the two share. It
    // must throw and not move quietly to another port.
    DevServer second(config);
    EXPECT_THROW(second.Start(), std::runtime_error);
}

}  // namespace
}  // namespace devservices::testing

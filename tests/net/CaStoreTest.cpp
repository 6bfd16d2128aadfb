#include <gtest/gtest.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "net/CaStore.h"
#include "net/HttpClient.h"
#include "net/HttpRequest.h"
#include "net/support/TestCa.h"

namespace {

int Certificates(X509_STORE* store) {
    return store ? sk_X509_OBJECT_num(X509_STORE_get0_objects(store)) : -1;
}

bool ReadyWithin(net::CaStore& s, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!s.Ready()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace

TEST(CaStoreTest, NothingIsReadUntilTheFirstUseStartsTheLoad) {
    nettest::TestCa ca;
    net::CaStore store;
    store.SetFile(ca.CaFile());
    EXPECT_FALSE(store.Ready());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(store.Ready());  // still not started
    store.Start();
    store.Start();  // once is enough
    ASSERT_TRUE(ReadyWithin(store, std::chrono::seconds(10)));
    EXPECT_EQ(Certificates(store.Get()), 1);
}

// Asked for before any load was started, the store is loaded there and then.
TEST(CaStoreTest, GetWithoutStartLoadsOnTheSpot) {
    nettest::TestCa ca;
    net::CaStore store;
    store.SetFile(ca.CaFile());
    EXPECT_EQ(Certificates(store.Get()), 1);
    EXPECT_TRUE(store.Ready());
}

TEST(CaStoreTest, AnUnreadableFileIsReadyWithNoStore) {
    net::CaStore store;
    store.SetFile("/nonexistent/ca.pem");
    store.Start();
    ASSERT_TRUE(ReadyWithin(store, std::chrono::seconds(10)));
    EXPECT_EQ(store.Get(), nullptr);
}

// A change of file while the old one is loading takes effect at once; the old load is let run
// out, and what is trusted is the new file alone.
TEST(CaStoreTest, ChangingTheFileDuringALoadUsesOnlyTheNewFile) {
    nettest::TestCa first, second;
    const std::string both = first.Folder() + "/both.pem";
    {
        std::ofstream out(both);
        for (const std::string& f : {first.CaFile(), second.CaFile()})
            out << std::ifstream(f).rdbuf() << "\n";
    }
    net::CaStore store;
    store.SetFile(both);
    store.Start();
    store.SetFile(second.CaFile());
    EXPECT_FALSE(store.Ready());
    store.Start();
    ASSERT_TRUE(ReadyWithin(store, std::chrono::seconds(10)));
    EXPECT_EQ(Certificates(store.Get()), 1);
    store.SetFile(both);
    EXPECT_EQ(Certificates(store.Get()), 2);
}

// An HTTPS request sent before the certificates are loaded waits for them outside the
// transfer engine; given up while waiting, it leaves nothing behind.
TEST(CaStoreTest, AnHttpsRequestGivenUpWhileTheCertificatesLoadLeavesNothingInFlight) {
    nettest::TestCa ca;
    net::HttpClient::SetCaFile(ca.CaFile());  // nothing loaded yet
    const std::size_t before = net::HttpClient::InFlight();
    {
        net::HttpRequest request("https://127.0.0.1:9/never");
        request.Send();
        EXPECT_EQ(net::HttpClient::InFlight(), before + 1);
        EXPECT_FALSE(request.IsDone());
    }
    EXPECT_EQ(net::HttpClient::InFlight(), before);
    net::HttpClient::Pump();
    net::HttpClient::SetCaFile("");
}

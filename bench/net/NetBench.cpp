// An HttpRequest round trip on a kept loopback HTTPS connection, next to libcurl
// used directly (one easy handle reused, blocking perform) against the same server.

#include "net/HttpClient.h"
#include "net/HttpRequest.h"
#include "net/support/LocalServer.h"
#include "net/support/TestCa.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <memory>
#include <string>

namespace {

constexpr const char* kJsonReply =
    R"({"code":200,"status":"OK","data":{"PlayFabId":"A1B2C3D4E5F6","SessionTicket":"A1B2C3D4E5F6-)"
    R"(0123456789ABCDEF-0123456789ABCDEF","NewlyCreated":false}})";

struct Fixture {
    nettest::TestCa ca;
    std::unique_ptr<nettest::LocalServer> server;

    Fixture() {
        const auto cert = ca.Issue("bench", {"localhost"}, {"127.0.0.1"});
        auto https = std::make_unique<httplib::SSLServer>(cert.certFile.c_str(), cert.keyFile.c_str());
        https->Get("/ping", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("pong", "text/plain");
        });
        https->Post("/json", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kJsonReply, "application/json");
        });
        server = std::make_unique<nettest::LocalServer>(std::move(https), true, /*keepAliveSeconds=*/5);
        net::HttpClient::SetNoProxy(true);
        net::HttpClient::SetCaFile(ca.CaFile());
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

const std::string kBody = R"({"TitleId":"B5A7","AndroidDeviceId":"0123456789abcdef","CreateAccount":true})";

void RoundTrip(const std::string& url, const std::optional<std::string>& body, benchmark::State& state) {
    net::HttpRequest request(url, body);
    request.Send();
    while (!request.IsDone()) net::HttpClient::WaitAndPump(std::chrono::milliseconds(100));
    if (!request.Error().empty()) state.SkipWithError(request.Error().c_str());
    benchmark::DoNotOptimize(request.ResponseText().data());
}

void BM_HttpRequestGet(benchmark::State& state) {
    const std::string url = Shared().server->Url("/ping");
    RoundTrip(url, std::nullopt, state);  // open the connection outside the timing
    for (auto _ : state) RoundTrip(url, std::nullopt, state);
}
BENCHMARK(BM_HttpRequestGet)->UseRealTime();

void BM_HttpRequestPostJson(benchmark::State& state) {
    const std::string url = Shared().server->Url("/json");
    RoundTrip(url, kBody, state);
    for (auto _ : state) RoundTrip(url, kBody, state);
}
BENCHMARK(BM_HttpRequestPostJson)->UseRealTime();

size_t Collect(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

void RawRoundTrip(CURL* easy, std::string& response, benchmark::State& state) {
    response.clear();
    const CURLcode result = curl_easy_perform(easy);
    if (result != CURLE_OK) state.SkipWithError(curl_easy_strerror(result));
    benchmark::DoNotOptimize(response.data());
}

CURL* RawHandle(const std::string& url, std::string& response) {
    CURL* easy = curl_easy_init();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(easy, CURLOPT_CAINFO, Shared().ca.CaFile().c_str());
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &response);
    return easy;
}

void BM_RawCurlGet(benchmark::State& state) {
    std::string response;
    CURL* easy = RawHandle(Shared().server->Url("/ping"), response);
    RawRoundTrip(easy, response, state);
    for (auto _ : state) RawRoundTrip(easy, response, state);
    curl_easy_cleanup(easy);
}
BENCHMARK(BM_RawCurlGet)->UseRealTime();

void BM_RawCurlPostJson(benchmark::State& state) {
    std::string response;
    CURL* easy = RawHandle(Shared().server->Url("/json"), response);
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, kBody.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(kBody.size()));
    RawRoundTrip(easy, response, state);
    for (auto _ : state) RawRoundTrip(easy, response, state);
    curl_easy_cleanup(easy);
    curl_slist_free_all(headers);
}
BENCHMARK(BM_RawCurlPostJson)->UseRealTime();

}  // namespace

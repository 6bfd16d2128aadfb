// An HttpRequest round trip on a kept loopback HTTPS connection, next to libcurl
// used directly (one easy handle reused, blocking perform) against the same server.

#include "net/HttpClient.h"
#include "net/HttpRequest.h"
#include "net/support/LocalServer.h"
#include "net/support/TestCa.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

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

namespace {

// The system bundle with the test CA added: as many certificates to load as a real run has.
const std::string& CombinedBundle() {
    static const std::string path = [] {
        std::string file = Shared().ca.CaFile() + ".with-system.pem";
        std::string text;
        const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
        for (const char* part : {info && info->cainfo ? info->cainfo : "", Shared().ca.CaFile().c_str()}) {
            if (!*part) continue;
            std::FILE* f = std::fopen(part, "rb");
            if (!f) continue;
            char buffer[65536];
            for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, n);
            std::fclose(f);
            text += "\n";
        }
        std::FILE* out = std::fopen(file.c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), out);
        std::fclose(out);
        return file;
    }();
    return path;
}

// Processor time of this thread: what a pump costs the frame, whatever else the machine runs.
double ThreadCpuMs() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// A game's first HTTPS exchange: the certificates not loaded yet, a new connection. The frame
// loop pumps once a frame; how long the longest pump took is how long the exchange held up a
// frame. On the wall clock that includes any wait for the certificate load (and whatever else
// the machine runs); in processor time, only the pump's own work.
// With "loaded", the certificates are there already: what a new connection's handshake
// alone costs the pump that does it.
void BM_FirstTlsExchangeLongestPump(benchmark::State& state) {
    const std::string url = Shared().server->Url("/ping");
    const bool loaded = state.range(0) != 0;
    net::HttpClient::SetCaFile(CombinedBundle());
    double longestWall = 0, longestCpu = 0;
    for (auto _ : state) {
        if (!loaded) net::HttpClient::SetCaFile(CombinedBundle());  // forgets the loaded store
        net::HttpRequest request(url, std::nullopt, {{"Connection", "close"}});
        request.Send();
        while (!request.IsDone()) {
            const double c0 = ThreadCpuMs();
            const auto t0 = std::chrono::steady_clock::now();
            net::HttpClient::Pump();
            longestCpu = std::max(longestCpu, ThreadCpuMs() - c0);
            longestWall = std::max(
                longestWall,
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (!request.Error().empty()) state.SkipWithError(request.Error().c_str());
    }
    net::HttpClient::SetCaFile(Shared().ca.CaFile());
    state.counters["longest_pump_wall_ms"] = longestWall;
    state.counters["longest_pump_cpu_ms"] = longestCpu;
}
BENCHMARK(BM_FirstTlsExchangeLongestPump)
    ->ArgName("loaded")
    ->Arg(0)
    ->Arg(1)
    ->UseRealTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace

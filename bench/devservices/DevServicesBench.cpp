// How long bastrow-dev-services takes to come up (first start and later starts), and the cost of the
// paid continue's wallet exchange against it.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "devservices/DevServer.h"

namespace {

using devservices::DevServer;
using devservices::ServiceConfig;

// Times an in-process DevServer working in temporary directories, which are deleted once the
// server has stopped. The two start benchmarks differ in whether the directory already holds an
// earlier start's data. The transfer benchmark keeps one server running and talks to it over HTTP,
// with the sign-in and the fixed request bodies prepared before the timed loop. mkdtemp fills in
// the X's of the pattern in place, so each call yields a new, empty directory.
std::filesystem::path NewDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "bastrow-devsvc-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// First start: schema, the game's credentials and the demo users (their password hashes) are created.
void BM_FirstStart(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::path dir = NewDir();
        state.ResumeTiming();
        {
            // The inner block destroys the server while the clock still runs, so stopping it
            // counts too, and it is gone before its directory is removed.
            DevServer server(ServiceConfig::ForDirectory(dir));
            server.Start();
            benchmark::DoNotOptimize(server.Port());
        }
        state.PauseTiming();
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond);

// Every later start, and the stop after it.
void BM_Restart(benchmark::State& state) {
    // One untimed start fills the directory; that temporary server is destroyed at the end of its
    // statement, before the loop opens the same directory.
    std::filesystem::path dir = NewDir();
    { DevServer(ServiceConfig::ForDirectory(dir)).Start(); }
    for (auto _ : state) {
        DevServer server(ServiceConfig::ForDirectory(dir));
        server.Start();
        benchmark::DoNotOptimize(server.Port());
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Restart)->Unit(benchmark::kMillisecond);

// A guest's auto-approved extra life: POST /v1/requests, then POST /v1/requests/{id}/autoApprove.
void BM_AutoApprovedTransfer(benchmark::State& state) {
    std::filesystem::path dir = NewDir();
    ServiceConfig config = ServiceConfig::ForDirectory(dir);
    // At 100 tokens an iteration this covers ten million iterations, so the guest does not run out
    // of money mid-run.
    config.guestZindles = 1'000'000'000;
    DevServer server(config);
    server.Start();
    const auto& game = server.Credentials();
    httplib::Client client(server.BaseUrl());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);  // as libcurl does
    const std::string json = "application/json;charset=UTF-8";
    auto guest = client.Post("/v1/new-guest", {{"Authorization", "Bearer " + game.serverToken}}, "{}", json);
    std::string body = guest->body;
    std::string token = body.substr(body.find("\"access_token\":\"") + 16);
    token = token.substr(0, token.find('"'));
    auto me = client.Get("/v1/me", {{"Authorization", "Bearer " + token}});
    // Takes a string value out of compact JSON. The 4 skips the two quotes round the name, the
    // colon and the opening quote: for "id" that is 2 + 4 = 6 characters. The leading quote in the
    // pattern keeps "id" from matching inside "app_id".
    auto field = [](const std::string& text, const std::string& name) {
        std::string rest = text.substr(text.find("\"" + name + "\":\"") + name.size() + 4);
        return rest.substr(0, rest.find('"'));
    };
    std::string userId = field(me->body, "userId");
    std::string address = field(me->body, "address");
    const std::string create = R"({"tokens":100,"description":"Extra Life","app_id":")" + game.appId + "\"}";
    const std::string approve =
        R"({"clientId":")" + game.appId + R"(","userId":")" + userId + R"(","address":")" + address + "\"}";
    for (auto _ : state) {
        // The guest's token creates the request, the game's server token approves it, and the id
        // from the first reply links the two.
        auto request = client.Post("/v1/requests", {{"Authorization", "Bearer " + token}}, create, json);
        std::string id = field(request->body, "id");
        auto approved = client.Post("/v1/requests/" + id + "/autoApprove",
                                    {{"Authorization", "Bearer " + game.serverToken}}, approve, json);
        if (!approved || approved->status != 200) state.SkipWithError("approval failed");
    }
    server.Stop();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_AutoApprovedTransfer)->Unit(benchmark::kMillisecond);

}  // namespace

// Reading a wallet reply: the bounded parse the client uses against nlohmann's own parse of the
// same text, so the cost of the depth bound shows in one run.
#include <benchmark/benchmark.h>

#include <string>

#include "net/Json.h"

namespace {

// A user-details reply with a few accounts, about 2 KB.
std::string UserReply() {
    std::string accounts;
    for (int i = 0; i < 8; ++i) {
        if (i) accounts += ",";
        accounts +=
            R"({"id":"acc-)" + std::to_string(i) +
            R"(","address":"0x8f3c2b1a9e7d6c5b4a3f2e1d0c9b8a7f6e5d4c3b","created":"2024-05-01T10:20:30Z",)"
            R"("userId":"u-4471","balance":{"zindles":1250,"formattedZindles":"1,250 Z","ethers":2,)"
            R"("formattedEthers":"2 ETH"},"reward":{"rewardAmount":40,"rewardAmountFormatted":"40 Z"}})";
    }
    return R"({"userId":"u-4471","displayName":"Ada Lovelace","email":"ada@example.test","emailVerified":true,)"
           R"("accounts":[)" +
           accounts + "]}";
}

void BM_ParseReplyBounded(benchmark::State& state) {
    const std::string text = UserReply();
    for (auto _ : state) benchmark::DoNotOptimize(net::ParseJson(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseReplyBounded);

void BM_ParseReplyUnbounded(benchmark::State& state) {
    const std::string text = UserReply();
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text.begin(), text.end(), nullptr, false));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseReplyUnbounded);

}  // namespace

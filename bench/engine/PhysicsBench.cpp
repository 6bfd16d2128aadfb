// Cost of one physics step in a match-sized scene: 30 trigger zones and a ball that moves
// every step, in and out of them. Heap allocations inside the timed loop are counted at the
// malloc level, which catches operator new and Box2D's own allocator alike.
#include <benchmark/benchmark.h>

#include "engine/Application.h"
#include "engine/Component.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "support/MallocCounter.h"

using namespace engine;

namespace {

struct ZoneCounter : Component {
    long reports = 0;
    void OnTriggerEnter(Collider2D&) override { ++reports; }
    void OnTriggerStay(Collider2D&) override { ++reports; }
    void OnTriggerExit(Collider2D&) override { ++reports; }
};

void Reset() {
    World::Get().Reset();
    Application::ClearHooks();
    Time::Reset();
    Physics2D::ResetLayerCollisionMatrix();
}

}  // namespace

static void BM_PhysicsStep30TriggersMovingBall(benchmark::State& state) {
    Reset();
    const long setupStart = bench::MallocCounter::Count();
    // A row of 30 zones 0.5 apart; the ball crosses the whole row and back.
    std::vector<ZoneCounter*> zones;
    for (int i = 0; i < 30; ++i) {
        auto* go = SceneObject::Create("Zone");
        go->SetLayer(13);
        go->transform().SetPosition({-7.25f + 0.5f * static_cast<float>(i), 0, 0});
        auto* box = go->AddComponent<BoxCollider2D>();
        box->SetSize({0.4f, 1});
        box->SetIsTrigger(true);
        zones.push_back(go->AddComponent<ZoneCounter>());
    }
    auto* ball = SceneObject::Create("Ball");
    ball->SetLayer(11);
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.1f);
    ball->AddComponent<ZoneCounter>();
    Transform& t = ball->transform();

    float x = -8, dx = 0.1f;  // 5 units per second at 0.02 s steps
    auto move = [&] {
        x += dx;
        if (x > 8 || x < -8) dx = -dx;
        t.SetPosition({x, 0.05f, 0});
    };
    for (int i = 0; i < 2000; ++i) {  // several sweeps: pools and lists reach their size
        move();
        Physics2D::Step();
    }
    const long before = bench::MallocCounter::Count();
    const double setupAllocations = bench::MallocCounter::Since(setupStart);  // shows the counter is live
    for (auto _ : state) {
        move();
        Physics2D::Step();
    }
    const double allocations = bench::MallocCounter::Since(before);
    long reports = 0;
    for (auto* z : zones) reports += z->reports;
    benchmark::DoNotOptimize(reports);
    state.counters["allocs_per_step"] =
        allocations < 0 ? -1.0 : allocations / static_cast<double>(state.iterations());
    state.counters["allocs_warming_up"] = setupAllocations;
    state.counters["touching_pairs_now"] = Physics2D::touchingPairCount();
    Reset();
}
BENCHMARK(BM_PhysicsStep30TriggersMovingBall);

/*
 * Opens a world batch on construction and closes it once, clearing the pointer first so that
 * repeated End calls return early.
 */
#include "engine/SceneBatch.h"

#include "engine/World.h"

namespace engine {

SceneBatch::SceneBatch() : SceneBatch(World::Get()) {}

SceneBatch::SceneBatch(World& world) : world_(&world) {
    world_->BeginBatch();
}

SceneBatch::~SceneBatch() {
    End();
}

void SceneBatch::End() {
    if (!world_) return;
    World* world = world_;
    world_ = nullptr;
    world->EndBatch();
}

}  // namespace engine

#pragma once

namespace engine {

class World;

// Holds a scene batch open for its lifetime: OnCreate and OnEnabled of what is built meanwhile
// wait until it closes, so that a scene's references are all in place before any component
// sees them. Batches nest; the outermost one to close runs the waiting hooks. World::Reset
// abandons open batches (their hooks never run).
class SceneBatch {
public:
    SceneBatch();
    explicit SceneBatch(World& world);
    ~SceneBatch();
    SceneBatch(const SceneBatch&) = delete;
    SceneBatch& operator=(const SceneBatch&) = delete;

    // Closes the batch before the scope ends; the destructor then does nothing.
    void End();

private:
    World* world_;
};

}  // namespace engine

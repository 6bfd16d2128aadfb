#pragma once
// The 2D trigger world over Box2D. Every enabled collider on an active object has a body that
// is placed from its transform before each step, so moving, teleported and resized colliders
// are all seen by the next step. Reports are delivered after the step, never inside it:
//   enter - the first step a pair touches; stay - each later step it still touches;
//   exit  - the first step it no longer touches, when both colliders are still enabled.
// A collider that is disabled, or whose object is deactivated or destroyed, drops its pairs
// without an exit; enabled again while overlapping, it reports a new enter.
#include <cstdint>

namespace engine {

class Collider2D;

class Physics2D {
public:
    static constexpr int kLayerCount = 32;

    // The layer collision matrix: colliders on an ignored pair of layers never touch. A change
    // applies from the next step.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    static void ResetLayerCollisionMatrix();  // every layer touches every layer

    // One fixed step: places the bodies, updates their contacts and reports. The frame loop
    // calls it once per fixed step of scaled time (none while paused).
    static void Step();
    // Adds Step to the frame loop's physics stage unless it is there already; colliders do
    // this themselves when they are enabled.
    static void Install();

    // Whether the two colliders touched in the last step.
    static bool IsTouching(const Collider2D& a, const Collider2D& b);
    static int colliderCount();
    static int touchingPairCount();

private:
    friend class Collider2D;
    static void Attach(Collider2D& collider);
    static void Detach(Collider2D& collider);
};

}  // namespace engine

/*
 * Passes changes of a component's enabled flag on to the World, and starts routines only on
 * components that are active.
 */
#include "engine/Component.h"

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

Component::~Component() = default;

void Component::Update() {}
void Component::AfterUpdate() {}
void Component::PhysicsStep() {}

Transform& Component::transform() const {
    return owner_->transform();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    World::Get().RefreshComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Tests enableCalled_, not enabled_, so an enabled component on an inactive object is refused
    // too and gets an empty handle.
    if (!enableCalled_ || destroyed_) {
        Log::Warning("A routine cannot start on an inactive or disabled component of \"" + owner_->name() +
                     "\"");
        return {};
    }
    return Scheduler::Start(this, std::move(routine));
}

}  // namespace engine

#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "engine/Routine.h"

namespace engine {

class Archive;
class AssetPreparer;
class Collider2D;
class SceneObject;
class Transform;

// A behaviour attached to a scene object. The frame loop calls, in order of need:
// OnCreate when created on an active object (or when first activated), OnEnabled each time it
// becomes active and enabled, Start once before its first Update, Update, AfterUpdate,
// PhysicsStep per physics step, OnDisabled, and OnDestroyed at the end of the frame it is destroyed in.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsEnabledInScene() const { return enableCalled_; }
    bool IsDestroyed() const { return destroyed_; }

    // A type may step a run of its components that lie next to each other in the update pass
    // in one loop, instead of one virtual Update each. The step takes the pass's slots from
    // this component's on and returns how many of them it stepped, from the first; it stops at
    // a slot that is not its own (or a hole) and at any component it cannot step exactly as
    // Update would, and returns 0 to leave the first to Update. It must run no code that can
    // change the passes (no handlers, no hooks). A type opts in with `using UpdateRunOf = T;`
    // and `static std::size_t StepUpdateRun(const PassSlot*, std::size_t)` in T.
    struct PassSlot;
    using UpdateRun = std::size_t (*)(const PassSlot* slots, std::size_t count);
    // One place in a frame pass: its component (null: a hole) and, in the update pass, the
    // component's run step, kept here so that a run is walked without touching other memory.
    struct PassSlot {
        Component* component = nullptr;
        UpdateRun run = nullptr;
    };
    UpdateRun updateRun() const { return updateRun_; }

    template <class T>
    T* Get() const;

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle) { Scheduler::Stop(handle); }
    void StopAllRoutines() { Scheduler::StopAll(this); }

    // Scene-setting fields, read from and written to scene files.
    virtual void Serialize(Archive&) {}
    // Tells a renderer what the component may draw (pictures, fonts), so that they are made
    // ready when its scene loads; asked of inactive objects too.
    virtual void PrepareAssets(AssetPreparer&) const {}

    virtual void OnCreate() {}
    virtual void OnEnabled() {}
    virtual void Start() {}
    // Out of line, so that a frame pass's call is not guessed to be the empty base one.
    virtual void Update();
    virtual void AfterUpdate();
    virtual void PhysicsStep();
    virtual void OnDisabled() {}
    virtual void OnDestroyed() {}
    virtual void OnTriggerEnter(Collider2D&) {}
    virtual void OnTriggerStay(Collider2D&) {}
    virtual void OnTriggerExit(Collider2D&) {}

private:
    friend class SceneObject;
    friend class World;
    template <class T>
    friend void NoteFrameSteps(T& component) noexcept;

    // Which per-frame steps the component's type overrides; the frame passes skip the others.
    static constexpr std::uint8_t kUpdateStep = 1, kAfterUpdateStep = 2, kPhysicsStep = 4;
    static constexpr std::uint8_t kEveryStep = kUpdateStep | kAfterUpdateStep | kPhysicsStep;

    SceneObject* owner_ = nullptr;
    std::size_t worldIndex_ = 0;
    UpdateRun updateRun_ = nullptr;
    std::uint8_t steps_ = kEveryStep;
    bool enabled_ = true;
    bool created_ = false;
    bool enableCalled_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool inPasses_ = false;
};

// Records which of Update, AfterUpdate and PhysicsStep T overrides, so that the frame passes
// never call the base class's empty ones. AddComponent<T> and the component registry call it;
// a component made any other way keeps every step, which is only slower.
template <class T>
void NoteFrameSteps(T& component) noexcept {
    static_assert(std::is_base_of_v<Component, T>);
    using Step = void (Component::*)();
    // &T::Update names Component::Update (and has its type) exactly when no class between
    // them overrides it; anything else (an override, an inaccessible one) counts as overridden.
    std::uint8_t steps = 0;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::Update), Step>; })
        steps |= Component::kUpdateStep;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::AfterUpdate), Step>; })
        steps |= Component::kAfterUpdateStep;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::PhysicsStep), Step>; })
        steps |= Component::kPhysicsStep;
    static_cast<Component&>(component).steps_ = steps;
    // Only where T's Update is the one the run step stands for: a subclass with its own
    // Update is stepped by that.
    if constexpr (requires { typename T::UpdateRunOf; }) {
        using Of = typename T::UpdateRunOf;
        if constexpr (std::is_same_v<decltype(&T::Update), void (Of::*)()>)
            static_cast<Component&>(component).updateRun_ = &Of::StepUpdateRun;
    }
}

}  // namespace engine

#include "engine/SceneObject.h"

namespace engine {
template <class T>
T* Component::Get() const {
    return owner_->Get<T>();
}
}  // namespace engine

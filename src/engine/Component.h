#pragma once
#include <cstdint>
#include <string_view>
#include <type_traits>

#include "engine/Routine.h"

namespace engine {

class Archive;
class Collider2D;
class GameObject;
class Transform;

// A behaviour attached to a scene object. The frame loop calls, in order of need:
// Awake when created on an active object (or when first activated), OnEnable each time it
// becomes active and enabled, Start once before its first Update, Update, LateUpdate,
// FixedUpdate per physics step, OnDisable, and OnDestroy at the end of the frame it is destroyed in.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enableCalled_; }
    bool IsDestroyed() const { return destroyed_; }

    template <class T>
    T* GetComponent() const;

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle) { Scheduler::Stop(handle); }
    void StopAllRoutines() { Scheduler::StopAll(this); }

    // Scene-setting fields, read from and written to scene files.
    virtual void Serialize(Archive&) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Out of line, so that a frame pass's call is not guessed to be the empty base one.
    virtual void Update();
    virtual void LateUpdate();
    virtual void FixedUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerStay2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}

private:
    friend class GameObject;
    friend class World;
    template <class T>
    friend void NoteFrameSteps(T& component) noexcept;

    // Which per-frame steps the component's type overrides; the frame passes skip the others.
    static constexpr std::uint8_t kUpdateStep = 1, kLateUpdateStep = 2, kFixedUpdateStep = 4;
    static constexpr std::uint8_t kEveryStep = kUpdateStep | kLateUpdateStep | kFixedUpdateStep;

    GameObject* owner_ = nullptr;
    std::size_t worldIndex_ = 0;
    std::uint8_t steps_ = kEveryStep;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool inPasses_ = false;
};

// Records which of Update, LateUpdate and FixedUpdate T overrides, so that the frame passes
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
    if constexpr (!requires { requires std::is_same_v<decltype(&T::LateUpdate), Step>; })
        steps |= Component::kLateUpdateStep;
    if constexpr (!requires { requires std::is_same_v<decltype(&T::FixedUpdate), Step>; })
        steps |= Component::kFixedUpdateStep;
    static_cast<Component&>(component).steps_ = steps;
}

}  // namespace engine

#include "engine/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
}  // namespace engine

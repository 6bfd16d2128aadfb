#pragma once
#include <string_view>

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
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerStay2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    std::size_t worldIndex_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;
    bool started_ = false;
    bool destroyed_ = false;
};

}  // namespace engine

#include "engine/GameObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
}  // namespace engine

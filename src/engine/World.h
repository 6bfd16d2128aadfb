#pragma once
// The live object registry and the per-frame component passes the frame loop drives.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"

namespace engine {

class AssetPreparer;

class World {
public:
    static World& Get();

    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }

    SceneObject* CreateObject(std::string name, Transform* parent);

    // Open while a SceneBatch is (see there).
    bool inBatch() const { return batch_ > 0; }

    // Frame passes.
    void StartPending();
    void UpdateAll();
    void AfterUpdateAll();
    void PhysicsStepAll();
    void EndOfFrame();  // pending destroys, then a pending scene load

    void MarkDestroy(SceneObject* object);
    void MarkDestroy(Component* component);
    void MoveToPersistent(SceneObject* root);

    // Replaces the active scene now: everything not kept across loads is destroyed first.
    void ReplaceActiveScene(std::string name, const std::function<void()>& build);
    // Destroys every object, persistent ones too, and clears all routines (tests, shutdown).
    void Reset();
    // Counts the scenes loaded so far (never reset), so a renderer can tell that one was.
    std::uint64_t sceneLoads() const { return sceneLoads_; }
    // Asks every component, on active objects or not, what it may draw.
    void PrepareAssets(AssetPreparer& preparer) const;

    const std::vector<Component*>& components() const { return components_; }
    template <class T>
    T* FindFirst(bool includeInactive = false) const {
        for (Component* c : components_) {
            if (!c || c->IsDestroyed()) continue;
            if (auto* t = dynamic_cast<T*>(c)) {
                if (includeInactive || c->sceneObject().IsActiveInScene()) return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (Component* c : components_) {
            if (!c || c->IsDestroyed()) continue;
            if (auto* t = dynamic_cast<T*>(c))
                if (includeInactive || c->sceneObject().IsActiveInScene()) out.push_back(t);
        }
        return out;
    }

    // Internal: called by SceneObject and Component.
    void Register(Component* c);
    void Refresh(SceneObject& root);
    void RefreshComponent(Component& c);

private:
    friend class SceneBatch;
    void BeginBatch() { ++batch_; }
    void EndBatch();
    // The components that take part in one per-frame step: active, enabled, started and with
    // an override of the step, in creation order. A component that leaves leaves a hole (its
    // key stays), so that coming back is cheap and a running pass never shifts under itself.
    struct Pass {
        std::vector<Component::PassSlot> slots;
        std::vector<std::size_t> orders;  // world index of each slot's component, ascending
        std::size_t holes = 0;
        std::size_t cursor = 0;  // the slot being visited while the pass runs
        bool running = false;
    };

    World();
    void DestroyNow(const std::vector<SceneObject*>& roots);
    void DestroyComponentNow(Component* c);
    void Deactivate(Component& c);
    void Compact();
    void Link(Component& c);
    void Unlink(Component& c);
    void Insert(Pass& pass, Component& c, Component::UpdateRun run = nullptr);
    static void Remove(Pass& pass, const Component& c);
    static void Squeeze(Pass& pass);
    template <class Call>
    void Run(Pass& pass, Call call);

    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    std::vector<Component*> components_;
    std::vector<Component*> pendingStart_;
    std::vector<SceneObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    std::vector<Component*> batchRefresh_;
    Pass update_;
    Pass afterUpdate_;
    Pass physicsStep_;
    int batch_ = 0;
    bool holes_ = false;
    std::uint64_t sceneLoads_ = 0;
};

template <class T>
T* FindFirst(bool includeInactive = false) {
    return World::Get().FindFirst<T>(includeInactive);
}
template <class T>
std::vector<T*> FindAll(bool includeInactive = false) {
    return World::Get().FindAll<T>(includeInactive);
}

}  // namespace engine

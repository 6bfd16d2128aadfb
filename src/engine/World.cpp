#include "engine/World.h"
#include "engine/SceneBatch.h"
#include "engine/SceneManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/ScratchLists.h"

namespace engine {

namespace {

void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
    out.push_back(&root);
    for (Transform* c : root.transform().children()) CollectSubtree(c->sceneObject(), out);
}

template <class V, class T>
void EraseValue(V& v, T value) {
    v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

}  // namespace

World& World::Get() {
    static World world;
    return world;
}

World::World()
    : active_(std::make_unique<Scene>("Untitled")),
      persistent_(std::make_unique<Scene>("KeepAcrossScenes")) {}

SceneObject* World::CreateObject(std::string name, Transform* parent) {
    Scene* scene = parent ? parent->sceneObject().scene() : active_.get();
    auto obj = std::unique_ptr<SceneObject>(new SceneObject(std::move(name)));
    SceneObject* raw = obj.get();
    raw->scene_ = scene;
    scene->objects_.push_back(std::move(obj));
    if (parent) {
        raw->transform_.parent_ = parent;
        parent->children_.push_back(&raw->transform_);
    }
    return raw;
}

void World::Register(Component* c) {
    c->worldIndex_ = components_.size();
    components_.push_back(c);
}

void World::Link(Component& c) {
    if (c.inPasses_) return;
    c.inPasses_ = true;
    if (c.steps_ & Component::kUpdateStep) Insert(update_, c, c.updateRun_);
    if (c.steps_ & Component::kAfterUpdateStep) Insert(afterUpdate_, c);
    if (c.steps_ & Component::kPhysicsStep) Insert(physicsStep_, c);
}

void World::Unlink(Component& c) {
    if (!c.inPasses_) return;
    c.inPasses_ = false;
    if (c.steps_ & Component::kUpdateStep) Remove(update_, c);
    if (c.steps_ & Component::kAfterUpdateStep) Remove(afterUpdate_, c);
    if (c.steps_ & Component::kPhysicsStep) Remove(physicsStep_, c);
}

void World::Insert(Pass& pass, Component& c, Component::UpdateRun run) {
    auto& orders = pass.orders;
    const Component::PassSlot slot{&c, run};
    // Room for every component there is: one enabled late in play (a pop-up shown for the first
    // time) then finds its place without growing the pass mid-frame.
    if (pass.slots.size() == pass.slots.capacity()) {
        const std::size_t room = std::max(components_.size(), 2 * pass.slots.size());
        pass.slots.reserve(room);
        orders.reserve(room);
    }
    if (orders.empty() || orders.back() < c.worldIndex_) {  // the usual case: a new component
        pass.slots.push_back(slot);
        orders.push_back(c.worldIndex_);
        return;
    }
    const auto it = std::lower_bound(orders.begin(), orders.end(), c.worldIndex_);
    const auto at = static_cast<std::size_t>(it - orders.begin());
    if (it != orders.end() && *it == c.worldIndex_) {  // back into its own hole
        pass.slots[at] = slot;
        --pass.holes;
        return;
    }
    orders.insert(it, c.worldIndex_);
    pass.slots.insert(pass.slots.begin() + static_cast<std::ptrdiff_t>(at), slot);
    // Behind the running pass: it has gone past this place already, and must not visit its
    // current slot twice.
    if (pass.running && at <= pass.cursor) ++pass.cursor;
}

void World::Remove(Pass& pass, const Component& c) {
    const auto& orders = pass.orders;
    const auto it = std::lower_bound(orders.begin(), orders.end(), c.worldIndex_);
    if (it == orders.end() || *it != c.worldIndex_) return;
    Component::PassSlot& slot = pass.slots[static_cast<std::size_t>(it - orders.begin())];
    if (slot.component != &c) return;
    slot = {};
    ++pass.holes;
}

// Drops the holes once they are a quarter of the pass; never while it runs.
void World::Squeeze(Pass& pass) {
    if (pass.running || pass.holes == 0 || pass.holes * 4 < pass.slots.size()) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < pass.slots.size(); ++r) {
        if (!pass.slots[r].component) continue;
        pass.slots[w] = pass.slots[r];
        pass.orders[w] = pass.orders[r];
        ++w;
    }
    pass.slots.resize(w);
    pass.orders.resize(w);
    pass.holes = 0;
}

// Visits the pass's components in order. Slots may be filled, emptied or added while a step
// runs: a component that leaves is not visited, one that comes back ahead of the cursor is.
// (Components created during the pass cannot join it: they start in the next frame.)
// The call steps the component at a slot, or a run of them from it, and says how many.
template <class Call>
void World::Run(Pass& pass, Call call) {
    pass.running = true;
    for (std::size_t i = 0; i < pass.slots.size(); ++i) {
        const Component::PassSlot* slot = pass.slots.data() + i;
        if (!slot->component) continue;
        pass.cursor = i;
        const std::size_t stepped = call(slot, pass.slots.size() - i);
        i = pass.cursor + stepped - 1;  // moved on if a slot went in ahead of it
    }
    pass.running = false;
}

void World::EndBatch() {
    if (batch_ == 0 || --batch_ > 0) return;
    std::vector<Component*> list;
    list.swap(batchRefresh_);
    for (Component* c : list) {
        if (c->destroyed_ || c->created_ || !c->owner_->IsActiveInScene()) continue;
        c->created_ = true;
        c->OnCreate();
    }
    for (Component* c : list) RefreshComponent(*c);
}

void World::Refresh(SceneObject& root) {
    // Snapshots, since a handler may change the hierarchy; their storage is kept for next time.
    static ScratchLists<SceneObject*> objectLists;
    static ScratchLists<Component*> componentLists;
    ScratchLists<SceneObject*>::Lease objects(objectLists);
    CollectSubtree(root, objects.list());
    ScratchLists<Component*>::Lease comps(componentLists);
    for (SceneObject* o : objects.list())
        for (const auto& c : o->components_) comps.list().push_back(c.get());
    for (Component* c : comps.list()) RefreshComponent(*c);
}

void World::RefreshComponent(Component& c) {
    if (c.destroyed_) return;
    if (batch_ > 0) {
        batchRefresh_.push_back(&c);
        return;
    }
    if (!c.created_ && c.owner_->IsActiveInScene()) {
        c.created_ = true;
        c.OnCreate();
        if (c.destroyed_) return;
    }
    bool should = c.enabled_ && c.owner_->IsActiveInScene() && !c.owner_->destroyed_;
    if (should && !c.enableCalled_) {
        c.enableCalled_ = true;
        if (c.started_) Link(c);
        c.OnEnabled();
        if (!c.started_) pendingStart_.push_back(&c);
    } else if (!should && c.enableCalled_) {
        Deactivate(c);
    }
}

void World::Deactivate(Component& c) {
    c.enableCalled_ = false;
    Unlink(c);
    Scheduler::StopAll(&c);
    c.OnDisabled();
}

void World::StartPending() {
    if (pendingStart_.empty()) return;
    // Starts may enable more components; they wait in pendingStart_, which takes over the
    // lease's storage, so that neither list gives up its capacity.
    static ScratchLists<Component*> lists;
    ScratchLists<Component*>::Lease lease(lists);
    std::vector<Component*>& list = lease.list();
    list.swap(pendingStart_);
    for (Component* c : list) {
        if (c->destroyed_ || c->started_ || !c->enableCalled_) continue;
        c->started_ = true;
        Link(*c);
        c->Start();
    }
}

void World::UpdateAll() {
    Run(update_, [](const Component::PassSlot* slot, std::size_t count) -> std::size_t {
        // A run step runs no other code, so the pass cannot have changed under it.
        if (slot->run)
            if (const std::size_t stepped = slot->run(slot, count)) return stepped;
        slot->component->Update();
        return 1;
    });
}

void World::AfterUpdateAll() {
    Run(afterUpdate_, [](const Component::PassSlot* slot, std::size_t) -> std::size_t {
        slot->component->AfterUpdate();
        return 1;
    });
}

void World::PhysicsStepAll() {
    Run(physicsStep_, [](const Component::PassSlot* slot, std::size_t) -> std::size_t {
        slot->component->PhysicsStep();
        return 1;
    });
}

void World::MarkDestroy(SceneObject* object) {
    if (!object->destroyed_) destroyObjects_.push_back(object);
}

void World::MarkDestroy(Component* component) {
    if (!component->destroyed_) destroyComponents_.push_back(component);
}

void World::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    if (c->enableCalled_) Deactivate(*c);
    if (c->created_) c->OnDestroyed();
    c->destroyed_ = true;
    Scheduler::StopAll(c);
    components_[c->worldIndex_] = nullptr;
    holes_ = true;
    EraseValue(pendingStart_, c);
    EraseValue(batchRefresh_, c);
}

void World::DestroyNow(const std::vector<SceneObject*>& roots) {
    // Every component is disabled and destroyed before any object is freed, so OnDisabled and
    // OnDestroyed may still reach other objects going away with them (a scene's other roots).
    std::vector<SceneObject*> objects;
    std::vector<SceneObject*> taken;
    for (SceneObject* root : roots) {
        if (root->destroyed_) continue;
        std::size_t first = objects.size();
        CollectSubtree(*root, objects);
        for (std::size_t i = first; i < objects.size(); ++i) objects[i]->destroyed_ = true;
        taken.push_back(root);
    }
    for (SceneObject* o : objects)
        for (const auto& c : o->components_) DestroyComponentNow(c.get());
    for (SceneObject* root : taken) {
        if (Transform* p = root->transform_.parent_) EraseValue(p->children_, &root->transform_);
        root->transform_.parent_ = nullptr;
    }
    for (SceneObject* o : objects) {
        auto& list = o->scene_->objects_;
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == o) {
                list.erase(it);
                break;
            }
    }
}

void World::Compact() {
    // The passes key their slots by world index: renumbering waits until none is running.
    if (!holes_ || update_.running || afterUpdate_.running || physicsStep_.running) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < components_.size(); ++r) {
        if (Component* c = components_[r]) {
            c->worldIndex_ = w;
            components_[w++] = c;
        }
    }
    components_.resize(w);
    holes_ = false;
    for (Pass* p : {&update_, &afterUpdate_, &physicsStep_}) {
        std::erase_if(p->slots, [](const Component::PassSlot& s) { return !s.component; });
        p->orders.resize(p->slots.size());
        for (std::size_t k = 0; k < p->slots.size(); ++k) p->orders[k] = p->slots[k].component->worldIndex_;
        p->holes = 0;
    }
}

void World::EndOfFrame() {
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        std::vector<Component*> comps;
        comps.swap(destroyComponents_);
        for (Component* c : comps) {
            if (c->destroyed_) continue;
            SceneObject* owner = c->owner_;
            DestroyComponentNow(c);
            auto& list = owner->components_;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == c) {
                    list.erase(it);
                    break;
                }
        }
        std::vector<SceneObject*> objs;
        objs.swap(destroyObjects_);
        // Drop duplicates before any of them is freed.
        std::sort(objs.begin(), objs.end());
        objs.erase(std::unique(objs.begin(), objs.end()), objs.end());
        // An object whose ancestor is also destroyed goes with the ancestor.
        std::vector<SceneObject*> roots;
        for (SceneObject* o : objs) {
            bool covered = false;
            for (Transform* t = o->transform_.parent_; t && !covered; t = t->parent_)
                covered = std::binary_search(objs.begin(), objs.end(), &t->sceneObject());
            if (!covered) roots.push_back(o);
        }
        DestroyNow(roots);
    }
    Compact();
    for (Pass* p : {&update_, &afterUpdate_, &physicsStep_}) Squeeze(*p);
}

void World::MoveToPersistent(SceneObject* root) {
    if (root->scene_ == persistent_.get()) return;
    std::vector<SceneObject*> objects;
    CollectSubtree(*root, objects);
    for (SceneObject* o : objects) {
        auto& from = o->scene_->objects_;
        for (auto it = from.begin(); it != from.end(); ++it)
            if (it->get() == o) {
                persistent_->objects_.push_back(std::move(*it));
                from.erase(it);
                break;
            }
        o->scene_ = persistent_.get();
    }
}

void World::ReplaceActiveScene(std::string name, const std::function<void()>& build) {
    DestroyNow(active_->GetRootSceneObjects());
    destroyObjects_.clear();
    Compact();
    for (Pass* p : {&update_, &afterUpdate_, &physicsStep_}) Squeeze(*p);
    active_ = std::make_unique<Scene>(std::move(name));
    ++sceneLoads_;
    SceneBatch batch(*this);
    build();
}

void World::PrepareAssets(AssetPreparer& preparer) const {
    for (Component* c : components_)
        if (c && !c->IsDestroyed()) c->PrepareAssets(preparer);
}

void World::Reset() {
    // A load asked for before the reset would otherwise replace the fresh world's scene.
    SceneManager::CancelPendingLoad();
    batch_ = 0;
    batchRefresh_.clear();
    std::vector<SceneObject*> roots = active_->GetRootSceneObjects();
    for (SceneObject* root : persistent_->GetRootSceneObjects()) roots.push_back(root);
    DestroyNow(roots);
    destroyObjects_.clear();
    destroyComponents_.clear();
    pendingStart_.clear();
    Compact();
    for (Pass* p : {&update_, &afterUpdate_, &physicsStep_}) {
        p->slots.clear();
        p->orders.clear();
        p->holes = 0;
    }
    Scheduler::Clear();
    active_ = std::make_unique<Scene>("Untitled");
    persistent_ = std::make_unique<Scene>("KeepAcrossScenes");
}

}  // namespace engine

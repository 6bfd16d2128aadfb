#include "engine/World.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/ScratchLists.h"

namespace engine {

namespace {

void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* c : root.transform().children()) CollectSubtree(c->gameObject(), out);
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

World::World() : active_(std::make_unique<Scene>("Untitled")), persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {}

GameObject* World::CreateObject(std::string name, Transform* parent) {
    Scene* scene = parent ? parent->gameObject().scene() : active_.get();
    auto obj = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = obj.get();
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
    if (c.steps_ & Component::kUpdateStep) Insert(update_, c);
    if (c.steps_ & Component::kLateUpdateStep) Insert(lateUpdate_, c);
    if (c.steps_ & Component::kFixedUpdateStep) Insert(fixedUpdate_, c);
}

void World::Unlink(Component& c) {
    if (!c.inPasses_) return;
    c.inPasses_ = false;
    if (c.steps_ & Component::kUpdateStep) Remove(update_, c);
    if (c.steps_ & Component::kLateUpdateStep) Remove(lateUpdate_, c);
    if (c.steps_ & Component::kFixedUpdateStep) Remove(fixedUpdate_, c);
}

void World::Insert(Pass& pass, Component& c) {
    auto& orders = pass.orders;
    if (orders.empty() || orders.back() < c.worldIndex_) {  // the usual case: a new component
        pass.components.push_back(&c);
        orders.push_back(c.worldIndex_);
        return;
    }
    const auto it = std::lower_bound(orders.begin(), orders.end(), c.worldIndex_);
    const auto at = static_cast<std::size_t>(it - orders.begin());
    if (it != orders.end() && *it == c.worldIndex_) {  // back into its own hole
        pass.components[at] = &c;
        --pass.holes;
        return;
    }
    orders.insert(it, c.worldIndex_);
    pass.components.insert(pass.components.begin() + static_cast<std::ptrdiff_t>(at), &c);
    // Behind the running pass: it has gone past this place already, and must not visit its
    // current slot twice.
    if (pass.running && at <= pass.cursor) ++pass.cursor;
}

void World::Remove(Pass& pass, const Component& c) {
    const auto& orders = pass.orders;
    const auto it = std::lower_bound(orders.begin(), orders.end(), c.worldIndex_);
    if (it == orders.end() || *it != c.worldIndex_) return;
    Component*& slot = pass.components[static_cast<std::size_t>(it - orders.begin())];
    if (slot != &c) return;
    slot = nullptr;
    ++pass.holes;
}

// Drops the holes once they are a quarter of the pass; never while it runs.
void World::Squeeze(Pass& pass) {
    if (pass.running || pass.holes == 0 || pass.holes * 4 < pass.components.size()) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < pass.components.size(); ++r) {
        if (!pass.components[r]) continue;
        pass.components[w] = pass.components[r];
        pass.orders[w] = pass.orders[r];
        ++w;
    }
    pass.components.resize(w);
    pass.orders.resize(w);
    pass.holes = 0;
}

// Visits the pass's components in order. Slots may be filled, emptied or added while a step
// runs: a component that leaves is not visited, one that comes back ahead of the cursor is.
// (Components created during the pass cannot join it: they start in the next frame.)
template <class Call>
void World::Run(Pass& pass, Call call) {
    pass.running = true;
    for (std::size_t i = 0; i < pass.components.size(); ++i) {
        Component* c = pass.components[i];
        if (!c) continue;
        pass.cursor = i;
        call(*c);
        i = pass.cursor;  // moved on if a slot went in ahead of it
    }
    pass.running = false;
}

void World::EndBatch() {
    if (batch_ == 0 || --batch_ > 0) return;
    std::vector<Component*> list;
    list.swap(batchRefresh_);
    for (Component* c : list) {
        if (c->destroyed_ || c->awoken_ || !c->owner_->activeInHierarchy()) continue;
        c->awoken_ = true;
        c->Awake();
    }
    for (Component* c : list) RefreshComponent(*c);
}

void World::Refresh(GameObject& root) {
    // Snapshots, since a handler may change the hierarchy; their storage is kept for next time.
    static ScratchLists<GameObject*> objectLists;
    static ScratchLists<Component*> componentLists;
    ScratchLists<GameObject*>::Lease objects(objectLists);
    CollectSubtree(root, objects.list());
    ScratchLists<Component*>::Lease comps(componentLists);
    for (GameObject* o : objects.list())
        for (const auto& c : o->components_) comps.list().push_back(c.get());
    for (Component* c : comps.list()) RefreshComponent(*c);
}

void World::RefreshComponent(Component& c) {
    if (c.destroyed_) return;
    if (batch_ > 0) {
        batchRefresh_.push_back(&c);
        return;
    }
    if (!c.awoken_ && c.owner_->activeInHierarchy()) {
        c.awoken_ = true;
        c.Awake();
        if (c.destroyed_) return;
    }
    bool should = c.enabled_ && c.owner_->activeInHierarchy() && !c.owner_->destroyed_;
    if (should && !c.enableCalled_) {
        c.enableCalled_ = true;
        if (c.started_) Link(c);
        c.OnEnable();
        if (!c.started_) pendingStart_.push_back(&c);
    } else if (!should && c.enableCalled_) {
        Deactivate(c);
    }
}

void World::Deactivate(Component& c) {
    c.enableCalled_ = false;
    Unlink(c);
    Scheduler::StopAll(&c);
    c.OnDisable();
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
    Run(update_, [](Component& c) { c.Update(); });
}

void World::LateUpdateAll() {
    Run(lateUpdate_, [](Component& c) { c.LateUpdate(); });
}

void World::FixedUpdateAll() {
    Run(fixedUpdate_, [](Component& c) { c.FixedUpdate(); });
}

void World::MarkDestroy(GameObject* object) {
    if (!object->destroyed_) destroyObjects_.push_back(object);
}

void World::MarkDestroy(Component* component) {
    if (!component->destroyed_) destroyComponents_.push_back(component);
}

void World::DestroyComponentNow(Component* c) {
    if (c->destroyed_) return;
    if (c->enableCalled_) Deactivate(*c);
    if (c->awoken_) c->OnDestroy();
    c->destroyed_ = true;
    Scheduler::StopAll(c);
    components_[c->worldIndex_] = nullptr;
    holes_ = true;
    EraseValue(pendingStart_, c);
    EraseValue(batchRefresh_, c);
}

void World::DestroyNow(const std::vector<GameObject*>& roots) {
    // Every component is disabled and destroyed before any object is freed, so OnDisable and
    // OnDestroy may still reach other objects going away with them (a scene's other roots).
    std::vector<GameObject*> objects;
    std::vector<GameObject*> taken;
    for (GameObject* root : roots) {
        if (root->destroyed_) continue;
        std::size_t first = objects.size();
        CollectSubtree(*root, objects);
        for (std::size_t i = first; i < objects.size(); ++i) objects[i]->destroyed_ = true;
        taken.push_back(root);
    }
    for (GameObject* o : objects)
        for (const auto& c : o->components_) DestroyComponentNow(c.get());
    for (GameObject* root : taken) {
        if (Transform* p = root->transform_.parent_) EraseValue(p->children_, &root->transform_);
        root->transform_.parent_ = nullptr;
    }
    for (GameObject* o : objects) {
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
    if (!holes_ || update_.running || lateUpdate_.running || fixedUpdate_.running) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < components_.size(); ++r) {
        if (Component* c = components_[r]) {
            c->worldIndex_ = w;
            components_[w++] = c;
        }
    }
    components_.resize(w);
    holes_ = false;
    for (Pass* p : {&update_, &lateUpdate_, &fixedUpdate_}) {
        std::erase(p->components, nullptr);
        p->orders.resize(p->components.size());
        for (std::size_t k = 0; k < p->components.size(); ++k) p->orders[k] = p->components[k]->worldIndex_;
        p->holes = 0;
    }
}

void World::EndOfFrame() {
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        std::vector<Component*> comps;
        comps.swap(destroyComponents_);
        for (Component* c : comps) {
            if (c->destroyed_) continue;
            GameObject* owner = c->owner_;
            DestroyComponentNow(c);
            auto& list = owner->components_;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == c) {
                    list.erase(it);
                    break;
                }
        }
        std::vector<GameObject*> objs;
        objs.swap(destroyObjects_);
        // Drop duplicates before any of them is freed.
        std::sort(objs.begin(), objs.end());
        objs.erase(std::unique(objs.begin(), objs.end()), objs.end());
        // An object whose ancestor is also destroyed goes with the ancestor.
        std::vector<GameObject*> roots;
        for (GameObject* o : objs) {
            bool covered = false;
            for (Transform* t = o->transform_.parent_; t && !covered; t = t->parent_)
                covered = std::binary_search(objs.begin(), objs.end(), &t->gameObject());
            if (!covered) roots.push_back(o);
        }
        DestroyNow(roots);
    }
    Compact();
    for (Pass* p : {&update_, &lateUpdate_, &fixedUpdate_}) Squeeze(*p);
}

void World::MoveToPersistent(GameObject* root) {
    if (root->scene_ == persistent_.get()) return;
    std::vector<GameObject*> objects;
    CollectSubtree(*root, objects);
    for (GameObject* o : objects) {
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
    DestroyNow(active_->GetRootGameObjects());
    destroyObjects_.clear();
    Compact();
    for (Pass* p : {&update_, &lateUpdate_, &fixedUpdate_}) Squeeze(*p);
    active_ = std::make_unique<Scene>(std::move(name));
    BeginBatch();
    build();
    EndBatch();
}

void World::Reset() {
    batch_ = 0;
    batchRefresh_.clear();
    std::vector<GameObject*> roots = active_->GetRootGameObjects();
    for (GameObject* root : persistent_->GetRootGameObjects()) roots.push_back(root);
    DestroyNow(roots);
    destroyObjects_.clear();
    destroyComponents_.clear();
    pendingStart_.clear();
    Compact();
    for (Pass* p : {&update_, &lateUpdate_, &fixedUpdate_}) {
        p->components.clear();
        p->orders.clear();
        p->holes = 0;
    }
    Scheduler::Clear();
    active_ = std::make_unique<Scene>("Untitled");
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
}

}  // namespace engine

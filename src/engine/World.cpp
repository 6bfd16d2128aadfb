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
        c.OnEnable();
        if (!c.started_) pendingStart_.push_back(&c);
    } else if (!should && c.enableCalled_) {
        Deactivate(c);
    }
}

void World::Deactivate(Component& c) {
    c.enableCalled_ = false;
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
        c->Start();
    }
}

void World::UpdateAll() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->enableCalled_ && c->started_) c->Update();
    }
}

void World::LateUpdateAll() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->enableCalled_ && c->started_) c->LateUpdate();
    }
}

void World::FixedUpdateAll() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c && c->enableCalled_ && c->started_) c->FixedUpdate();
    }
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
    if (!holes_) return;
    std::size_t w = 0;
    for (std::size_t r = 0; r < components_.size(); ++r) {
        if (Component* c = components_[r]) {
            c->worldIndex_ = w;
            components_[w++] = c;
        }
    }
    components_.resize(w);
    holes_ = false;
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
    Scheduler::Clear();
    active_ = std::make_unique<Scene>("Untitled");
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad");
}

}  // namespace engine

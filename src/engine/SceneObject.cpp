/*
 * Implements creation, activity, component attachment and reparenting of objects, handing to the
 * World whatever reaches beyond one object. Changes are written to the object's own fields first
 * and the World is asked to refresh afterwards, so the refresh reads the new state.
 */
#include "engine/SceneObject.h"

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
    return World::Get().CreateObject(std::move(name), parent);
}

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

// Walks from this object up to the root; one inactive ancestor makes the object inactive, whatever
// its own flag says.
bool SceneObject::IsActiveInScene() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->sceneObject().active_) return false;
    return true;
}

void SceneObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    World::Get().Refresh(*this);
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Warning("Layer out of range 0-31 for \"" + name_ + "\"");
        return;
    }
    layer_ = layer;
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Set before registration and refresh, since both receive only the component and can reach the
    // object through it.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    World::Get().Register(raw);
    World::Get().RefreshComponent(*raw);
}

void SceneObject::OnParentChanged() {
    // A parent from another scene takes the child along.
    if (Transform* p = transform_.parent(); p && p->sceneObject().scene_ != scene_) {
        Scene* from = scene_;
        Scene* to = p->sceneObject().scene_;
        std::vector<SceneObject*> moving;
        // Collects the whole subtree before any ownership moves: the scene owns each object
        // separately, so moving the parent alone would leave its descendants behind.
        std::vector<Transform*> stack{&transform_};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            moving.push_back(&t->sceneObject());
            for (Transform* c : t->children()) stack.push_back(c);
        }
        for (SceneObject* g : moving) {
            for (auto it = from->objects_.begin(); it != from->objects_.end(); ++it)
                if (it->get() == g) {
                    to->objects_.push_back(std::move(*it));
                    // Erasing invalidates the iterator, so the search has to stop here.
                    from->objects_.erase(it);
                    break;
                }
            g->scene_ = to;
        }
    }
    World::Get().Refresh(*this);
}

bool SceneObject::IsGone(const Component& c) {
    return c.IsDestroyed();
}

void Destroy(SceneObject* object) {
    if (object) World::Get().MarkDestroy(object);
}

void Destroy(Component* component) {
    if (component) World::Get().MarkDestroy(component);
}

void KeepAcrossScenes(SceneObject* object) {
    // Climbs to the root first, so passing a child hands over the tree it belongs to.
    if (object) World::Get().MoveToPersistent(&object->transform().root().sceneObject());
}

}  // namespace engine

/*
 * Implements an object that owns its components and leaves registration, refreshing and
 * destruction to the World singleton. Changes to activity, components or parent follow one order:
 * the object's own fields are updated first, then the World is told, so it works from the new
 * state. Reparenting can also carry a whole subtree from one scene's object list to another.
 */
#include "engine/GameObject.h"

#include "engine/Component.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return World::Get().CreateObject(std::move(name), parent);
}

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

// Climbs from this object to the root, so one inactive ancestor is enough to make the result false
// even when activeSelf_ is true here.
bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    World::Get().Refresh(*this);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Warning("Layer out of range 0-31 for \"" + name_ + "\"");
        return;
    }
    layer_ = layer;
}

// The returned pointer does not own the component; ownership passes to components_ in Attach.
Component* GameObject::AddComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner is set before Register and RefreshComponent, which receive the component already
    // linked to its object. The component must not be null, since it is dereferenced here.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    World::Get().Register(raw);
    World::Get().RefreshComponent(*raw);
}

void GameObject::OnParentChanged() {
    // A parent from another scene takes the child along.
    if (Transform* p = transform_.parent(); p && p->gameObject().scene_ != scene_) {
        Scene* from = scene_;
        Scene* to = p->gameObject().scene_;
        // The subtree is collected in full before any object changes scene, using an explicit
        // stack instead of recursion.
        std::vector<GameObject*> moving;
        std::vector<Transform*> stack{&transform_};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            moving.push_back(&t->gameObject());
            for (Transform* c : t->children()) stack.push_back(c);
        }
        for (GameObject* g : moving) {
            for (auto it = from->objects_.begin(); it != from->objects_.end(); ++it)
                if (it->get() == g) {
                    to->objects_.push_back(std::move(*it));
                    // Erasing invalidates the iterator, so the search must stop here.
                    from->objects_.erase(it);
                    break;
                }
            g->scene_ = to;
        }
    }
    World::Get().Refresh(*this);
}

bool GameObject::IsGone(const Component& c) { return c.IsDestroyed(); }

void Destroy(GameObject* object) {
    if (object) World::Get().MarkDestroy(object);
}

void Destroy(Component* component) {
    if (component) World::Get().MarkDestroy(component);
}

void DontDestroyOnLoad(GameObject* object) {
    // The root is passed on, so asking for a child affects the tree it belongs to.
    if (object) World::Get().MoveToPersistent(&object->transform().root().gameObject());
}

}  // namespace engine

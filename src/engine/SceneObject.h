#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Transform.h"

namespace engine {

class Component;
class Scene;

class SceneObject {
public:
    // Creates an object in the open scene (or under parent, in the parent's scene).
    static SceneObject* Create(std::string name = "SceneObject", Transform* parent = nullptr);

    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject();

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    bool IsActive() const { return active_; }
    bool IsActiveInScene() const;
    void SetActive(bool active);
    int layer() const { return layer_; }
    void SetLayer(int layer);
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    bool IsDestroyed() const { return destroyed_; }
    // Identifier used by scene files for references; 0 when the object did not come from one.
    int fileId() const { return fileId_; }
    void SetFileId(int id) { fileId_ = id; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        NoteFrameSteps(*raw);  // declared in Component.h, found through T
        Attach(std::move(c));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> c);

    template <class T>
    T* Get() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsGone(*c)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetAll() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsGone(*c)) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <class T>
    T* FindInChildren(bool includeInactive = false) const {
        if (!includeInactive && !IsActiveInScene()) return nullptr;
        if (T* t = Get<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->sceneObject().FindInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void FindAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !IsActiveInScene()) return;
        for (T* t : GetAll<T>()) out.push_back(t);
        for (Transform* child : transform_.children())
            child->sceneObject().FindAllInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* FindInParents() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->sceneObject().Get<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class Transform;
    friend class World;
    explicit SceneObject(std::string name);
    void Attach(std::unique_ptr<Component> c);
    void OnParentChanged();
    static bool IsGone(const Component& c);

    std::string name_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_ = nullptr;
    int layer_ = 0;
    int fileId_ = 0;
    bool active_ = true;
    bool destroyed_ = false;
};

// Destruction takes effect at the end of the frame.
void Destroy(SceneObject* object);
void Destroy(Component* component);
// Keeps a root object (and its children) across scene loads.
void KeepAcrossScenes(SceneObject* object);

}  // namespace engine

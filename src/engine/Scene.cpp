/*
 * Answers queries over the objects a scene owns, handing out raw pointers while ownership stays
 * with the scene, and leaves out objects flagged as destroyed.
 */
#include "engine/Scene.h"

#include "engine/Component.h"
#include "engine/SceneObject.h"

namespace engine {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() = default;

std::vector<SceneObject*> Scene::GetRootSceneObjects() const {
    std::vector<SceneObject*> out;
    for (const auto& o : objects_)
        if (!o->transform().parent() && !o->IsDestroyed()) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> Scene::GetAllSceneObjects() const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_)
        if (!o->IsDestroyed()) out.push_back(o.get());
    return out;
}

SceneObject* Scene::Find(const std::string& name) const {
    // Scans in storage order, so among duplicate names the earliest wins; a destroyed namesake
    // does not hide a live one.
    for (const auto& o : objects_)
        if (o->name() == name && !o->IsDestroyed()) return o.get();
    return nullptr;
}

}  // namespace engine

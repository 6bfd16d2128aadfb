#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

// A set of objects loaded together; the scene owns them.
class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    std::vector<SceneObject*> GetRootSceneObjects() const;
    std::vector<SceneObject*> GetAllSceneObjects() const;
    SceneObject* Find(const std::string& name) const;  // first object with this name
    std::size_t objectCount() const { return objects_.size(); }

private:
    friend class World;
    friend class SceneObject;
    std::string name_;
    std::vector<std::unique_ptr<SceneObject>> objects_;
};

}  // namespace engine

#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;

// A set of objects loaded together; the scene owns them.
class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    std::vector<GameObject*> GetRootGameObjects() const;
    std::vector<GameObject*> GetAllGameObjects() const;
    GameObject* Find(const std::string& name) const;  // first object with this name
    std::size_t objectCount() const { return objects_.size(); }

private:
    friend class World;
    friend class GameObject;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
};

}  // namespace engine

#pragma once
// Builds a scene file's object list: objects with ids, parents, local transforms and
// component entries whose members are the components' scene fields.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace scenetool {

using ojson = nlohmann::ordered_json;

struct V3 {
    float x = 0, y = 0, z = 0;
};

ojson Vec(float x, float y);
ojson Vec(float x, float y, float z);
ojson Vec(V3 v);
ojson Rgba(float r, float g, float b, float a = 1);

class SceneBuilder {
public:
    struct Object {
        int id = 0;
        std::string name;
        bool active = true;
        int layer = 0;
        int parent = 0;
        V3 position, rotation, scale{1, 1, 1};
        ojson components = ojson::array();
    };

    // Adds an object (parent 0: a root) and returns its id.
    int Add(const std::string& name, int parent = 0, V3 localPosition = {}, float scale = 1);
    Object& operator[](int id);
    // Adds a component entry of the registered type and returns it for its fields.
    ojson& Component(int id, const std::string& type);
    void SetActive(int id, bool active) { (*this)[id].active = active; }
    void SetLayer(int id, int layer) { (*this)[id].layer = layer; }
    void SetRotation(int id, V3 euler) { (*this)[id].rotation = euler; }
    void SetScale(int id, V3 scale) { (*this)[id].scale = scale; }

    // The world position of an object's origin (parents' positions and scales; no rotation).
    V3 WorldPosition(int id) const;
    float WorldScale(int id) const;  // x scale through the parents
    // The local position under parent that puts an object at a world point.
    V3 LocalFor(int parent, V3 world) const;

    ojson ToJson() const;

private:
    const Object& Get(int id) const;
    std::vector<Object> objects_;
};

}  // namespace scenetool

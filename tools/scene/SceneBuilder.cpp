/*
 * Collects scene objects in one growing list and turns that list into a scene file's JSON. An id
 * is an object's place in the list plus one, which leaves 0 to mean no parent, and both lookups
 * throw for an id outside the list. World positions are worked out on demand by walking up the
 * parents, so a later change to a parent shows in its children.
 */
#include "scene/SceneBuilder.h"

#include <stdexcept>

namespace scenetool {

ojson Vec(float x, float y) {
    return ojson::array({x, y});
}
ojson Vec(float x, float y, float z) {
    return ojson::array({x, y, z});
}
ojson Vec(V3 v) {
    return Vec(v.x, v.y, v.z);
}
ojson Rgba(float r, float g, float b, float a) {
    return ojson::array({r, g, b, a});
}

int SceneBuilder::Add(const std::string& name, int parent, V3 localPosition, float scale) {
    Object o;
    o.id = static_cast<int>(objects_.size()) + 1;
    o.name = name;
    o.parent = parent;
    o.position = localPosition;
    o.scale = {scale, scale, 1};
    objects_.push_back(std::move(o));
    return objects_.back().id;
}

// The reference holds only until the next Add, which may move the whole list.
SceneBuilder::Object& SceneBuilder::operator[](int id) {
    if (id <= 0 || static_cast<std::size_t>(id) > objects_.size())
        throw std::out_of_range("no object " + std::to_string(id));
    return objects_[static_cast<std::size_t>(id) - 1];
}

const SceneBuilder::Object& SceneBuilder::Get(int id) const {
    if (id <= 0 || static_cast<std::size_t>(id) > objects_.size())
        throw std::out_of_range("no object " + std::to_string(id));
    return objects_[static_cast<std::size_t>(id) - 1];
}

// Adding another component to the same object can invalidate the returned reference, so fill in
// the fields first.
ojson& SceneBuilder::Component(int id, const std::string& type) {
    ojson c = ojson::object();
    c["type"] = type;
    auto& list = (*this)[id].components;
    list.push_back(std::move(c));
    return list.back();
}

// The parent's x scale is applied to all three axes: under a root at x 10 with scale 2, a child at
// local x 3 lands at 16.
V3 SceneBuilder::WorldPosition(int id) const {
    const Object& o = Get(id);
    if (o.parent == 0) return o.position;
    V3 p = WorldPosition(o.parent);
    float s = WorldScale(o.parent);
    return {p.x + o.position.x * s, p.y + o.position.y * s, p.z + o.position.z * s};
}

float SceneBuilder::WorldScale(int id) const {
    const Object& o = Get(id);
    return o.scale.x * (o.parent == 0 ? 1.0f : WorldScale(o.parent));
}

// Undoes WorldPosition: world x 16 under that same root gives (16 - 10) / 2 = 3. The parent's
// world scale must not be zero.
V3 SceneBuilder::LocalFor(int parent, V3 world) const {
    if (parent == 0) return world;
    V3 p = WorldPosition(parent);
    float s = WorldScale(parent);
    return {(world.x - p.x) / s, (world.y - p.y) / s, (world.z - p.z) / s};
}

ojson SceneBuilder::ToJson() const {
    ojson list = ojson::array();
    for (const Object& o : objects_) {
        ojson e = ojson::object();
        e["id"] = o.id;
        e["name"] = o.name;
        // Values equal to the Object defaults are left out, so whoever reads the file has to
        // assume the same defaults.
        if (!o.active) e["active"] = false;
        if (o.layer != 0) e["layer"] = o.layer;
        if (o.parent != 0) e["parent"] = o.parent;
        ojson t = ojson::object();
        t["position"] = Vec(o.position);
        if (o.rotation.x != 0 || o.rotation.y != 0 || o.rotation.z != 0) t["rotation"] = Vec(o.rotation);
        if (o.scale.x != 1 || o.scale.y != 1 || o.scale.z != 1) t["scale"] = Vec(o.scale);
        e["transform"] = std::move(t);
        e["components"] = o.components;
        list.push_back(std::move(e));
    }
    ojson root = ojson::object();
    root["objects"] = std::move(list);
    return root;
}

}  // namespace scenetool

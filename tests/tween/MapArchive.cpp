/*
 * Flattens nested scene settings into one map, using the currently open objects, arrays and
 * elements as a key prefix. A Begin call pushes a path part and its End call pops it, so the calls
 * must pair up for later keys to match.
 */
#include "MapArchive.h"

#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"

namespace tweentest {

std::string MapArchive::Key(std::string_view name) const {
    std::string key;
    for (const std::string& p : path_) key += p + "/";
    key += name;
    return key;
}

void MapArchive::Reference(std::string_view name, engine::SceneObject* current,
                           std::function<void(engine::SceneObject*)> assign) {
    const std::string key = Key(name) + "@ref";
    if (!reading_) {
        // A null reference is stored as an empty name, which Resolve turns back into nullptr.
        values[key] = current ? current->name() : std::string();
        return;
    }
    auto it = values.find(key);
    // A missing entry leaves the target as it was, because assign is never called.
    if (it == values.end()) return;
    pending_.emplace_back(std::get<std::string>(it->second), std::move(assign));
}

void MapArchive::Resolve() {
    for (auto& [name, assign] : pending_)
        assign(name.empty() ? nullptr : engine::SceneManager::GetActiveScene().Find(name));
    pending_.clear();
}

bool MapArchive::BeginObject(std::string_view name) {
    path_.emplace_back(name);
    return true;
}

int MapArchive::BeginArray(std::string_view name, int lengthWhenWriting) {
    path_.emplace_back(name);
    const std::string key = Key("#length");
    if (!reading_) {
        values[key] = lengthWhenWriting;
        return lengthWhenWriting;
    }
    auto it = values.find(key);
    if (it == values.end()) {
        // Closes the scope here, so a caller that gets -1 must not call EndArray.
        path_.pop_back();
        return -1;
    }
    return std::get<int>(it->second);
}

bool MapArchive::BeginElement(int index) {
    path_.push_back(std::to_string(index));
    return true;
}

}  // namespace tweentest

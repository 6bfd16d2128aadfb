#pragma once
// Scenes as JSON files (assets/scenes/<Name>.json):
//   {"objects": [
//     {"id": 1, "name": "Ball", "active": true, "layer": 11, "parent": 4,
//      "transform": {"position": [x, y, z], "rotation": [x, y, z], "scale": [x, y, z]},
//      "components": [{"type": "CircleCollider2D", "enabled": true, "radius": 0.1, ...}, ...]},
//     ...]}
// Transforms are local (rotation in Euler degrees). A component entry holds its "type" (the
// name it is registered under with ComponentRegistry), "enabled", and its scene-setting
// fields; a field that is absent keeps the component's default. A reference to another
// object, or to a component on it, is that object's id.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;
class Scene;

class SceneFile {
public:
    struct Result {
        bool ok = false;                    // read and built; problems may still be listed
        std::vector<std::string> problems;  // each "<file>: object \"<name>\" (id <n>) ...: ..."
        std::vector<SceneObject*> objects;  // in file order
    };

    // Builds the file's objects into the open scene in one batch, so that OnCreate and OnEnabled
    // run once every object, field and reference is in place. Problems never stop the rest:
    // an unknown component type or field is left out and listed (and logged as a warning).
    static Result Load(const std::string& path);
    static Result Read(std::string_view text, std::string_view source);

    // The given objects, their descendants and components as scene-file text. Ids are the
    // objects' file ids where they have unique ones, else new ones.
    static std::string Write(const std::vector<SceneObject*>& roots);
    static std::string Write(const Scene& scene);
    static bool Save(const Scene& scene, const std::string& path);

    // Registers every <directory>/*.json with the SceneManager under its file name without
    // ".json" ("Game.json" is the scene "Game"). Returns how many. The default directory is
    // the assets' scenes folder.
    static int RegisterAll(const std::string& directory);
    static int RegisterAll();
};

}  // namespace engine

/*
 * Turns scene files into live objects and back. Read parses the text and runs a fixed series of
 * phases over one SceneBuild: create the objects, link parents, add components, deactivate,
 * resolve references. Each phase relies on the ids and entries gathered before it, and a faulty
 * entry is reported and skipped or left at a default while the rest goes on. Write goes the other
 * way: it flattens the hierarchy, settles every id first, then writes each object and its
 * components through JsonWriteArchive. Both directions share ObjectFields::Serialize, so the
 * member names are stated once.
 */
#include "engine/scene/SceneFile.h"
#include "engine/SceneBatch.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "engine/Assets.h"
#include "engine/Component.h"
#include "engine/ComponentRegistry.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/scene/JsonReadArchive.h"
#include "engine/scene/JsonWriteArchive.h"

namespace engine {

namespace {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

// The members of an object entry other than its components, read and written like fields.
struct ObjectFields {
    int id = 0;
    std::string name = "SceneObject";
    bool active = true;
    int layer = 0;
    int parent = 0;
    Vector3 position{};
    Vector3 rotation{};
    Vector3 scale{1, 1, 1};

    // Serves both directions; when writing, the order of the calls is the order of members in the
    // file.
    void Serialize(Archive& a) {
        a.Field("id", id);
        a.Field("name", name);
        a.Field("active", active);
        a.Field("layer", layer);
        // When reading, "parent" is looked up in every case, so a file that states 0 is accepted
        // and means a root.
        if (!a.IsReading() && parent == 0) {
            // a root: no "parent" member
        } else {
            a.Field("parent", parent);
        }
        // False when a file has no usable "transform"; the defaults then stay and EndObject must
        // not be called.
        if (a.BeginObject("transform")) {
            a.Field("position", position);
            a.Field("rotation", rotation);
            a.Field("scale", scale);
            a.EndObject();
        }
    }
};

std::string Describe(std::string_view source, const ObjectFields& o) {
    return std::string(source) + ": object \"" + o.name + "\" (id " + std::to_string(o.id) + ")";
}

// Reads the text once more only to say where it goes wrong, without exceptions.
std::string WhereJsonFails(std::string_view text) {
    // Each event returns true to keep the parser going; parse_error keeps the message, which
    // includes the position, and returns false to stop.
    struct Finder : nlohmann::json_sax<json> {
        std::string message = "unknown position";
        bool null() override { return true; }
        bool boolean(bool) override { return true; }
        bool number_integer(number_integer_t) override { return true; }
        bool number_unsigned(number_unsigned_t) override { return true; }
        bool number_float(number_float_t, const string_t&) override { return true; }
        bool string(string_t&) override { return true; }
        bool binary(binary_t&) override { return true; }
        bool start_object(std::size_t) override { return true; }
        bool key(string_t&) override { return true; }
        bool end_object() override { return true; }
        bool start_array(std::size_t) override { return true; }
        bool end_array() override { return true; }
        bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
            message = e.what();
            return false;
        }
    } finder;
    json::sax_parse(text.begin(), text.end(), &finder);
    return finder.message;
}

bool IsScalar(const ojson& j) {
    return !j.is_object() && !j.is_array();
}

// Two-space indentation like dump(2), except that a list of plain values stays on one line:
// positions and colours read as [0.3, -1.4, 0.0].
void Pretty(const ojson& j, int indent, std::string& out) {
    // The indentation of the children; the closing bracket goes back to indent itself.
    const std::string pad(static_cast<std::size_t>(indent + 2), ' ');
    if (j.is_array() && !j.empty() && std::all_of(j.begin(), j.end(), IsScalar)) {
        out += '[';
        for (std::size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + j[i].dump();
        out += ']';
    } else if (j.is_array() && !j.empty()) {
        out += "[\n";
        for (std::size_t i = 0; i < j.size(); ++i) {
            out += pad;
            Pretty(j[i], indent + 2, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<std::size_t>(indent), ' ') + "]";
    } else if (j.is_object() && !j.empty()) {
        out += "{\n";
        std::size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            // Dumping the key as a JSON string adds the quotes and escapes.
            out += pad + ojson(it.key()).dump() + ": ";
            Pretty(it.value(), indent + 2, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<std::size_t>(indent), ' ') + "}";
    } else {
        // Plain values, and also empty lists and objects, which come out as [] and {}.
        out += j.dump();
    }
}

// Lists parents before their children. A destroyed object takes its whole subtree out of the list.
void CollectDepthFirst(SceneObject& g, std::vector<SceneObject*>& out) {
    if (g.IsDestroyed()) return;
    out.push_back(&g);
    for (Transform* c : g.transform().children()) CollectDepthFirst(c->sceneObject(), out);
}

// What reading one file builds up, phase by phase.
struct SceneBuild {
    // A view of the caller's text, so a build must not outlive the call that made it.
    std::string_view source;
    std::vector<std::string>& problems;
    std::vector<JsonReadArchive::PendingReference> references;
    std::vector<ObjectFields> fields;  // per entry of the list; id 0 for one left out
    // Holds only objects that were really created; a parent or reference to an id left out
    // therefore counts as not in the file.
    std::map<int, SceneObject*> byId;
    std::vector<SceneObject*> objects;
};

// The root object with its list "objects"; nothing (and the problem listed) otherwise.
std::optional<json> ParseRoot(std::string_view text, std::string_view source,
                              std::vector<std::string>& problems) {
    // The last argument turns exceptions off, so bad text yields a discarded value.
    json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        problems.push_back(std::string(source) + ": not valid JSON (" + WhereJsonFails(text) + ")");
        return std::nullopt;
    }
    // The contains test must precede root["objects"], which on a non-const object would insert a
    // missing member.
    if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array()) {
        problems.push_back(std::string(source) + ": should be an object with a list \"objects\"");
        return std::nullopt;
    }
    // Unknown members are reported but do not stop the file from being read.
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "objects")
            problems.push_back(std::string(source) + ": unknown member \"" + it.key() + "\"");
    return root;
}

// Objects first, all as roots, so that parents may come after their children.
void CreateObjects(const json& list, SceneBuild& b) {
    // Sized once up front, so fields[i] belongs to list[i] in the later phases and the reference f
    // below stays valid. Skipped entries keep id 0.
    b.fields.resize(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const json& entry = list[i];
        ObjectFields& f = b.fields[i];
        if (!entry.is_object()) {
            b.problems.push_back(std::string(b.source) + ": object " + std::to_string(i) +
                                 " should be a JSON object");
            continue;
        }
        // Reports name the entry by its index because its id is not read yet. "components" is
        // reserved since AddComponents reads it later; otherwise Finish would call it unknown.
        JsonReadArchive a(entry, std::string(b.source) + ": object " + std::to_string(i), b.problems,
                          b.references, {"components"});
        f.Serialize(a);
        a.Finish();
        // Of two entries with id 3 the first wins, and later mentions of 3 mean that one. The
        // report is made before the id is cleared, so it shows the number from the file; the 0
        // makes later phases skip the entry.
        if (f.id <= 0 || b.byId.count(f.id)) {
            b.problems.push_back(Describe(b.source, f) +
                                 (f.id <= 0 ? ": needs an id above 0" : ": the id is used twice") +
                                 "; the object is left out");
            f.id = 0;
            continue;
        }
        SceneObject* g = SceneObject::Create(f.name);
        g->SetFileId(f.id);
        // A layer outside 0-31 is not applied, but the object is still created.
        if (f.layer < 0 || f.layer > 31)
            b.problems.push_back(Describe(b.source, f) + ": layer " + std::to_string(f.layer) +
                                 " is not 0-31");
        else
            g->SetLayer(f.layer);
        g->transform().SetLocalPosition(f.position);
        g->transform().SetLocalEulerAngles(f.rotation);
        g->transform().SetLocalScale(f.scale);
        b.byId[f.id] = g;
        b.objects.push_back(g);
    }
}

// Runs once all objects exist and works in file order, so each loop check sees the links made so
// far.
void LinkParents(SceneBuild& b) {
    for (const ObjectFields& f : b.fields) {
        if (f.id == 0 || f.parent == 0) continue;
        SceneObject* child = b.byId[f.id];
        auto p = b.byId.find(f.parent);
        if (p == b.byId.end()) {
            b.problems.push_back(Describe(b.source, f) + ": parent id " + std::to_string(f.parent) +
                                 " is not in the file; the object stays at the top");
        } else if (p->second->transform().IsChildOf(child->transform())) {
            // If 1 names 2 as parent and 2 names 1, object 1 goes under 2 first; the link from 2
            // to 1 is then refused and 2 stays a root.
            b.problems.push_back(Describe(b.source, f) + ": parent id " + std::to_string(f.parent) +
                                 " would make a loop; the object stays at the top");
        } else {
            child->transform().SetParent(&p->second->transform(), false);
        }
    }
}

// Creates one component from its "type" and reads its settings. Wrong settings are reported, but
// the component stays on the object.
void AddComponent(const json& c, std::size_t index, SceneObject& g, const ObjectFields& f, SceneBuild& b) {
    const std::string where = Describe(b.source, f) + ", component " + std::to_string(index);
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        b.problems.push_back(where + ": needs a \"type\"");
        return;
    }
    const std::string type = c["type"].get<std::string>();
    auto component = ComponentRegistry::Create(type);
    if (!component) {
        b.problems.push_back(where + ": unknown component type \"" + type + "\"; left out");
        return;
    }
    // Ownership moves to the object here, so the settings are read through the returned pointer.
    // References queued by Serialize wait for ResolveReferences.
    Component* live = g.AddComponent(std::move(component));
    // "type" and "enabled" are handled in this function, so they are reserved to keep Finish from
    // reporting them.
    JsonReadArchive a(c, Describe(b.source, f) + ", " + type, b.problems, b.references, {"type", "enabled"});
    live->Serialize(a);
    a.Finish();
    // Applied after the settings are read. Without the member, the component's own enabled state
    // is left as it is.
    if (auto en = c.find("enabled"); en != c.end()) {
        if (en->is_boolean())
            live->SetEnabled(en->get<bool>());
        else
            b.problems.push_back(Describe(b.source, f) + ", " + type +
                                 ": \"enabled\" should be true or false");
    }
}

void AddComponents(const json& list, SceneBuild& b) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const ObjectFields& f = b.fields[i];
        // Also skips entries that are not JSON objects, since their id stayed 0.
        if (f.id == 0) continue;
        auto comps = list[i].find("components");
        if (comps == list[i].end()) continue;
        if (!comps->is_array()) {
            b.problems.push_back(Describe(b.source, f) + ": \"components\" should be a list");
            continue;
        }
        for (std::size_t k = 0; k < comps->size(); ++k) AddComponent((*comps)[k], k, *b.byId[f.id], f, b);
    }
}

// Runs after AddComponents, so components are added and read before their object is switched off
// by this file.
void DeactivateInactive(SceneBuild& b) {
    for (const ObjectFields& f : b.fields)
        if (f.id != 0 && !f.active) b.byId[f.id]->SetActive(false);
}

void ResolveReferences(SceneBuild& b) {
    for (auto& r : b.references) {
        auto it = b.byId.find(r.id);
        if (it == b.byId.end())
            b.problems.push_back(r.where + " refers to id " + std::to_string(r.id) +
                                 ", which is not in the file");
        // An id that is not found assigns null instead of leaving the target's earlier value.
        r.assign(it == b.byId.end() ? nullptr : it->second);
    }
}

}  // namespace

// Only a root that cannot be used keeps ok from being set; a result with ok may still list
// problems, and all of them are logged.
SceneFile::Result SceneFile::Read(std::string_view text, std::string_view source) {
    Result result;
    if (const std::optional<json> root = ParseRoot(text, source, result.problems)) {
        const json& list = root->at("objects");
        // The build writes straight into result.problems, so there is nothing to copy back at the
        // end.
        SceneBuild build{source, result.problems, {}, {}, {}, {}};
        // Stays open over all five phases and ends once references are resolved, before the
        // objects are handed to the result.
        SceneBatch batch;
        CreateObjects(list, build);
        LinkParents(build);
        AddComponents(list, build);
        DeactivateInactive(build);
        ResolveReferences(build);
        batch.End();
        result.objects = std::move(build.objects);
        result.ok = true;
    }
    for (const auto& p : result.problems) Log::Warning(p);
    return result;
}

SceneFile::Result SceneFile::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Result r;
        r.problems.push_back(path + ": cannot be read");
        Log::Error(r.problems.back());
        return r;
    }
    std::stringstream text;
    // An empty file leaves the text empty, which Read then reports as not valid JSON.
    text << in.rdbuf();
    // The temporary string lives until Read returns, which is long enough for the view passed in.
    return Read(text.str(), path);
}

// Ids are settled for all objects before anything is written, so a reference can point to an
// object that comes later in the list.
std::string SceneFile::Write(const std::vector<SceneObject*>& roots) {
    std::vector<SceneObject*> objects;
    for (SceneObject* r : roots)
        if (r) CollectDepthFirst(*r, objects);

    // Keep the ids objects came with; number the rest after the highest.
    std::map<const SceneObject*, int> ids;
    std::set<int> taken;
    int next = 1;
    // insert fails for an id already taken, so a duplicate loses its number. File ids 5, 0 and 5
    // become 5, 6 and 7: the first keeps its id, next becomes 6, and the other two are numbered
    // from there.
    for (SceneObject* g : objects)
        if (g->fileId() > 0 && taken.insert(g->fileId()).second) {
            ids[g] = g->fileId();
            next = std::max(next, g->fileId() + 1);
        }
    for (SceneObject* g : objects)
        if (!ids.count(g)) ids[g] = next++;
    // The 0 returned here makes JsonWriteArchive write null.
    auto idOf = [&ids](const SceneObject* g) {
        auto it = ids.find(g);
        if (it != ids.end()) return it->second;
        Log::Warning("A reference to \"" + g->name() +
                     "\", which is not in the written scene, is written as null");
        return 0;
    };

    ojson list = ojson::array();
    for (SceneObject* g : objects) {
        ObjectFields f;
        f.id = ids[g];
        f.name = g->name();
        f.active = g->IsActive();
        f.layer = g->layer();
        Transform* parent = g->transform().parent();
        // An object whose parent is not being written gets 0, and so is written as a root.
        f.parent = parent && ids.count(&parent->sceneObject()) ? ids[&parent->sceneObject()] : 0;
        f.position = g->transform().localPosition();
        f.rotation = g->transform().localEulerAngles();
        f.scale = g->transform().localScale();
        ojson entry = ojson::object();
        JsonWriteArchive a(entry, idOf);
        f.Serialize(a);
        ojson comps = ojson::array();
        for (const auto& c : g->components()) {
            if (c->IsDestroyed()) continue;
            std::string_view type = ComponentRegistry::NameOf(*c);
            if (type.empty()) {
                Log::Warning("A component of an unregistered type on \"" + g->name() + "\" is not written");
                continue;
            }
            ojson ce = ojson::object();
            // Set before the archive is made, so "type" and "enabled" come ahead of the
            // component's own fields. "enabled" is left out when true.
            ce["type"] = std::string(type);
            if (!c->enabled()) ce["enabled"] = false;
            JsonWriteArchive ca(ce, idOf);
            c->Serialize(ca);
            comps.push_back(std::move(ce));
        }
        // Added after the object's fields, so "components" is the last member of the entry.
        entry["components"] = std::move(comps);
        list.push_back(std::move(entry));
    }
    ojson root = ojson::object();
    root["objects"] = std::move(list);
    std::string text;
    Pretty(root, 0, text);
    return text + "\n";
}

std::string SceneFile::Write(const Scene& scene) {
    return Write(scene.GetRootSceneObjects());
}

bool SceneFile::Save(const Scene& scene, const std::string& path) {
    // The text is built before the file is opened, because opening it empties the old contents.
    std::string text = Write(scene);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes what is still buffered, so the test below also catches a failure at that
    // late point, such as a full disk.
    out.close();
    if (!out) {
        Log::Error(path + ": cannot be written");
        return false;
    }
    return true;
}

// Registers each .json file under its name without the extension, so "Game.json" becomes the scene
// "Game". Returns the number of files found.
int SceneFile::RegisterAll(const std::string& directory) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(directory, ec))
        if (e.is_regular_file(ec) && e.path().extension() == ".json") files.push_back(e.path());
    if (ec) Log::Warning("Scene folder " + directory + " cannot be read: " + ec.message());
    // The order of a directory listing is unspecified; sorting makes the order of registration
    // repeatable.
    std::sort(files.begin(), files.end());
    for (const auto& p : files) {
        std::string path = p.string();
        // The path is captured by value because the callback outlives this loop. The file is read
        // when the callback runs, not now.
        SceneManager::Register(p.stem().string(), [path](Scene&) { Load(path); });
    }
    return static_cast<int>(files.size());
}

int SceneFile::RegisterAll() {
    return RegisterAll(Assets::Path("scenes"));
}

}  // namespace engine

/*
 * Maps type names to factories and named operations, and C++ types back to their names. Create()
 * goes from a name to a new component; Invoke() goes the other way, from a component's type to its
 * name and then to that name's operations. Both read one shared state, filled by the registration
 * calls and used without locking.
 */
#include "engine/ComponentRegistry.h"

#include <map>
#include <unordered_map>

#include "engine/Component.h"
#include "engine/SceneObject.h"
#include "engine/ScratchLists.h"

namespace engine {

namespace {

struct TypeInfo {
    std::string name;
    ComponentRegistry::Factory factory;
    std::map<std::string, std::function<void(Component&)>, std::less<>> methods;
};

struct State {
    std::map<std::string, TypeInfo, std::less<>> byName;
    std::unordered_map<std::type_index, std::string> nameOf;
};

State& S() {
    static State s;
    return s;
}

}  // namespace

void ComponentRegistry::RegisterType(const std::string& typeName, std::type_index type, Factory factory) {
    // Reuses the entry if RegisterOperation() made it first, so the two may come in either order.
    // Registering a name again replaces its factory and keeps its methods.
    auto& t = S().byName[typeName];
    t.name = typeName;
    t.factory = std::move(factory);
    S().nameOf.insert_or_assign(type, typeName);
}

void ComponentRegistry::RegisterOperation(const std::string& typeName, const std::string& method,
                                          std::function<void(Component&)> call) {
    S().byName[typeName].methods[method] = std::move(call);
}

bool ComponentRegistry::HasType(std::string_view typeName) {
    return S().byName.find(typeName) != S().byName.end();
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view typeName) {
    auto it = S().byName.find(typeName);
    // A name known only through RegisterOperation() has an empty factory, which would throw if
    // called.
    if (it == S().byName.end() || !it->second.factory) return nullptr;
    return it->second.factory();
}

std::string_view ComponentRegistry::NameOf(const Component& c) {
    // typeid sees the object's actual class, so an unregistered subclass of a registered type has
    // no name.
    auto it = S().nameOf.find(std::type_index(typeid(c)));
    return it == S().nameOf.end() ? std::string_view{} : std::string_view(it->second);
}

std::vector<std::string> ComponentRegistry::TypeNames() {
    std::vector<std::string> out;
    for (const auto& [n, t] : S().byName) out.push_back(n);
    return out;
}

bool ComponentRegistry::Invoke(Component& c, std::string_view method) {
    auto name = NameOf(c);
    if (name.empty()) return false;
    auto it = S().byName.find(name);
    if (it == S().byName.end()) return false;
    auto m = it->second.methods.find(method);
    if (m == it->second.methods.end()) return false;
    m->second(c);
    return true;
}

int ComponentRegistry::Invoke(SceneObject& object, std::string_view method) {
    int n = 0;
    // A snapshot, since an operation may add components; its storage is kept for next time.
    static ScratchLists<Component*> lists;
    ScratchLists<Component*>::Lease comps(lists);
    for (const auto& c : object.components()) comps.list().push_back(c.get());
    // Checked just before each call, since an earlier operation may have destroyed or disabled a
    // later component.
    for (Component* c : comps.list())
        if (!c->IsDestroyed() && c->enabled() && Invoke(*c, method)) ++n;
    return n;
}

}  // namespace engine

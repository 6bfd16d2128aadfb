#pragma once
// Component types by name, for scene files, and their parameterless operations by name,
// for animation events.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
class SceneObject;

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    template <class T>
    static void Register(const std::string& typeName) {
        RegisterType(typeName, std::type_index(typeid(T)), [] {
            auto c = std::make_unique<T>();
            NoteFrameSteps(*c);  // declared in Component.h, found through T
            return c;
        });
    }
    template <class T>
    static void RegisterMethod(const std::string& typeName, const std::string& method, void (T::*fn)()) {
        RegisterOperation(typeName, method, [fn](Component& c) { (static_cast<T&>(c).*fn)(); });
    }

    static void RegisterType(const std::string& typeName, std::type_index type, Factory factory);
    static void RegisterOperation(const std::string& typeName, const std::string& method,
                                  std::function<void(Component&)> call);

    static bool HasType(std::string_view typeName);
    static std::unique_ptr<Component> Create(std::string_view typeName);
    // The registered name of a component's type, "" when unregistered.
    static std::string_view NameOf(const Component& c);
    static std::vector<std::string> TypeNames();

    // Calls the named operation on every component of the object that has one, in order;
    // returns how many were called.
    static int Invoke(SceneObject& object, std::string_view method);
    static bool Invoke(Component& c, std::string_view method);
};

}  // namespace engine

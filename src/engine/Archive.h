#pragma once
// Scene-setting fields: a component lists its fields once, in Serialize(Archive&), and the
// same code reads them from a scene file and writes them back.
//   void Serialize(engine::Archive& a) override { a.Field("duration", duration); a.Field("ball", ball); }
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/Math.h"

namespace engine {

class Component;
class SceneObject;

class Archive {
public:
    virtual ~Archive() = default;
    virtual bool IsReading() const = 0;

    virtual void Field(std::string_view name, bool& v) = 0;
    virtual void Field(std::string_view name, int& v) = 0;
    virtual void Field(std::string_view name, float& v) = 0;
    virtual void Field(std::string_view name, double& v) = 0;
    virtual void Field(std::string_view name, std::string& v) = 0;
    virtual void Field(std::string_view name, Vector2& v) = 0;
    virtual void Field(std::string_view name, Vector3& v) = 0;
    virtual void Field(std::string_view name, Color& v) = 0;

    // A reference to another object of the scene. When reading, assign is called once every
    // object of the scene exists; current is what the field refers to now (for writing).
    virtual void Reference(std::string_view name, SceneObject* current,
                           std::function<void(SceneObject*)> assign) = 0;

    // Nested records and lists. When reading, BeginArray returns the stored length (-1: absent).
    virtual bool BeginObject(std::string_view name) = 0;
    virtual void EndObject() = 0;
    virtual int BeginArray(std::string_view name, int lengthWhenWriting) = 0;
    virtual bool BeginElement(int index) = 0;  // positions the element; then call Field("", ...)
    virtual void EndElement() = 0;
    virtual void EndArray() = 0;

    template <class E>
    requires std::is_enum_v<E>
    void Field(std::string_view name, E& v) {
        int i = static_cast<int>(v);
        Field(name, i);
        if (IsReading()) v = static_cast<E>(i);
    }

    void Field(std::string_view name, SceneObject*& ref) {
        Reference(name, ref, [&ref](SceneObject* g) { ref = g; });
    }

    template <class T>
    requires std::is_base_of_v<Component, T>
    void Field(std::string_view name, T*& ref);

    // A record with its own Serialize(Archive&).
    template <class R>
    requires requires(R r, Archive& a) { r.Serialize(a); }
    void Field(std::string_view name, R& record) {
        if (BeginObject(name)) {
            record.Serialize(*this);
            EndObject();
        }
    }

    template <class T>
    void Field(std::string_view name, std::vector<T>& list) {
        int n = BeginArray(name, static_cast<int>(list.size()));
        if (n < 0) return;
        if (IsReading()) list.resize(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            if (!BeginElement(i)) continue;
            Field("", list[static_cast<std::size_t>(i)]);
            EndElement();
        }
        EndArray();
    }
};

}  // namespace engine

#include "engine/Component.h"
#include "engine/SceneObject.h"

namespace engine {
template <class T>
requires std::is_base_of_v<Component, T>
void Archive::Field(std::string_view name, T*& ref) {
    SceneObject* current = ref ? &static_cast<Component*>(ref)->sceneObject() : nullptr;
    Reference(name, current, [&ref](SceneObject* g) { ref = g ? g->Get<T>() : nullptr; });
}
}  // namespace engine

#pragma once
// An in-memory scene-settings archive for tests: every field is stored under its path
// ("myCurve/keys/1/time"); object references are stored by object name and resolved, on
// reading, against the active scene once Resolve() is called.
#include <functional>
#include <map>
#include <string>
#include <variant>
#include <vector>

// Archive.h needs Component complete for its reference fields.
#include "engine/Component.h"

#include "engine/Archive.h"

namespace tweentest {

class MapArchive : public engine::Archive {
public:
    using Value =
        std::variant<bool, int, float, double, std::string, engine::Vector2, engine::Vector3, engine::Color>;

    std::map<std::string, Value> values;

    void StartWriting() { reading_ = false; }
    void StartReading() { reading_ = true; }
    // Assigns the references read since the last call.
    void Resolve();

    bool IsReading() const override { return reading_; }
    void Field(std::string_view name, bool& v) override { Io(name, v); }
    void Field(std::string_view name, int& v) override { Io(name, v); }
    void Field(std::string_view name, float& v) override { Io(name, v); }
    void Field(std::string_view name, double& v) override { Io(name, v); }
    void Field(std::string_view name, std::string& v) override { Io(name, v); }
    void Field(std::string_view name, engine::Vector2& v) override { Io(name, v); }
    void Field(std::string_view name, engine::Vector3& v) override { Io(name, v); }
    void Field(std::string_view name, engine::Color& v) override { Io(name, v); }
    using engine::Archive::Field;

    void Reference(std::string_view name, engine::SceneObject* current,
                   std::function<void(engine::SceneObject*)> assign) override;
    bool BeginObject(std::string_view name) override;
    void EndObject() override { path_.pop_back(); }
    int BeginArray(std::string_view name, int lengthWhenWriting) override;
    bool BeginElement(int index) override;
    void EndElement() override { path_.pop_back(); }
    void EndArray() override { path_.pop_back(); }

private:
    std::string Key(std::string_view name) const;
    template <class T>
    void Io(std::string_view name, T& v) {
        const std::string key = Key(name);
        if (!reading_) {
            values[key] = v;
            return;
        }
        auto it = values.find(key);
        if (it != values.end())
            if (const T* stored = std::get_if<T>(&it->second)) v = *stored;
    }

    bool reading_ = false;
    std::vector<std::string> path_;
    std::vector<std::pair<std::string, std::function<void(engine::SceneObject*)>>> pending_;
};

}  // namespace tweentest

#pragma once
// Reads scene-setting fields from one JSON object of a scene file. A missing member leaves
// the field as it is (the component's default); a member of the wrong kind is reported and
// also leaves it; members that no field read are reported by Finish(). References to
// objects are collected, to be resolved once every object of the file exists.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Archive.h"

namespace engine {

class JsonReadArchive final : public Archive {
public:
    struct PendingReference {
        int id;
        std::string where;  // for the report when no object has the id
        std::function<void(SceneObject*)> assign;
    };

    // where prefixes every problem ("Game.json: object \"Ball\" (id 3), Ball"); reserved
    // names members that belong to the file's structure rather than to a field.
    JsonReadArchive(const nlohmann::json& object, std::string where, std::vector<std::string>& problems,
                    std::vector<PendingReference>& references, std::vector<std::string> reserved = {});
    ~JsonReadArchive() override;

    // Reports the members of the object that no field read.
    void Finish();

    bool IsReading() const override { return true; }
    void Field(std::string_view name, bool& v) override;
    void Field(std::string_view name, int& v) override;
    void Field(std::string_view name, float& v) override;
    void Field(std::string_view name, double& v) override;
    void Field(std::string_view name, std::string& v) override;
    void Field(std::string_view name, Vector2& v) override;
    void Field(std::string_view name, Vector3& v) override;
    void Field(std::string_view name, Color& v) override;
    void Reference(std::string_view name, SceneObject* current,
                   std::function<void(SceneObject*)> assign) override;
    bool BeginObject(std::string_view name) override;
    void EndObject() override;
    int BeginArray(std::string_view name, int lengthWhenWriting) override;
    bool BeginElement(int index) override;
    void EndElement() override;
    void EndArray() override;

    using Archive::Field;

private:
    struct Frame;
    const nlohmann::json* Member(std::string_view name, std::string& path);
    void Problem(const std::string& path, const std::string& what);
    void ReportUnused(const Frame& f);

    std::vector<Frame> stack_;
    std::string where_;
    std::vector<std::string>& problems_;
    std::vector<PendingReference>& references_;
    std::vector<std::string> reserved_;
};

}  // namespace engine

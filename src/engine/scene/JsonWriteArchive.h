#pragma once
// Writes scene-setting fields into one JSON object, in the order the component lists them.
// References are written as the referred object's id (idOf), or null.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string_view>
#include <vector>

#include "engine/Archive.h"

namespace engine {

class JsonWriteArchive final : public Archive {
public:
    // 0 from idOf writes null: the object is not in what is being written.
    using IdOf = std::function<int(const SceneObject*)>;

    JsonWriteArchive(nlohmann::ordered_json& object, IdOf idOf);
    ~JsonWriteArchive() override;

    bool IsReading() const override { return false; }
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

    // A float as the shortest decimal that reads back as the same float (0.3, not 0.30000001).
    static double Decimal(float f);

private:
    struct Frame;
    nlohmann::ordered_json& Slot(std::string_view name);

    std::vector<Frame> stack_;
    IdOf idOf_;
};

}  // namespace engine

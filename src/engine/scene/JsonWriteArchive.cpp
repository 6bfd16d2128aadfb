/*
 * Writes fields into an ordered JSON object, the counterpart of the reading archive. Slot picks
 * the place for a value in the top frame of a stack, and BeginObject and BeginArray put a fresh
 * container there and push it. Frames point into their parent's storage, so a parent must not gain
 * members while a child is open; writing through the top frame alone ensures this.
 */
#include "engine/scene/JsonWriteArchive.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstdlib>

namespace engine {

using ojson = nlohmann::ordered_json;

struct JsonWriteArchive::Frame {
    ojson* node;
    int element = -1;
};

// Prints the float's shortest digits and parses them as a double. Widening 0.3f directly would put
// 0.30000001192092896 in the file.
double JsonWriteArchive::Decimal(float f) {
    char buf[48];
    // The last byte is kept free for the terminator that strtod needs.
    auto r = std::to_chars(buf, buf + sizeof buf - 1, f);
    *r.ptr = '\0';
    return std::strtod(buf, nullptr);
}

JsonWriteArchive::JsonWriteArchive(ojson& object, IdOf idOf) : idOf_(std::move(idOf)) {
    // An existing object keeps its members, so what the caller put in beforehand stays in front.
    if (!object.is_object()) object = ojson::object();
    stack_.push_back(Frame{&object, -1});
}

JsonWriteArchive::~JsonWriteArchive() = default;

ojson& JsonWriteArchive::Slot(std::string_view name) {
    Frame& f = stack_.back();
    if (f.node->is_array()) {
        // A list grows with nulls up to the index, so writing element 2 of an empty list makes
        // three entries. With no element begun, the first is used.
        auto i = static_cast<std::size_t>(f.element < 0 ? 0 : f.element);
        while (f.node->size() <= i) f.node->push_back(nullptr);
        return (*f.node)[i];
    }
    return (*f.node)[std::string(name)];
}

void JsonWriteArchive::Field(std::string_view name, bool& v) {
    Slot(name) = v;
}
void JsonWriteArchive::Field(std::string_view name, int& v) {
    Slot(name) = v;
}
void JsonWriteArchive::Field(std::string_view name, float& v) {
    Slot(name) = Decimal(v);
}
void JsonWriteArchive::Field(std::string_view name, double& v) {
    Slot(name) = v;
}
void JsonWriteArchive::Field(std::string_view name, std::string& v) {
    Slot(name) = v;
}
void JsonWriteArchive::Field(std::string_view name, Vector2& v) {
    Slot(name) = ojson::array({Decimal(v.x), Decimal(v.y)});
}
void JsonWriteArchive::Field(std::string_view name, Vector3& v) {
    Slot(name) = ojson::array({Decimal(v.x), Decimal(v.y), Decimal(v.z)});
}
void JsonWriteArchive::Field(std::string_view name, Color& v) {
    Slot(name) = ojson::array({Decimal(v.r), Decimal(v.g), Decimal(v.b), Decimal(v.a)});
}

void JsonWriteArchive::Reference(std::string_view name, SceneObject* current,
                                 std::function<void(SceneObject*)>) {
    // A null object or an empty idOf gives 0, so the member is still written, as null.
    int id = current && idOf_ ? idOf_(current) : 0;
    if (id > 0)
        Slot(name) = id;
    else
        Slot(name) = nullptr;
}

bool JsonWriteArchive::BeginObject(std::string_view name) {
    ojson& slot = Slot(name);
    slot = ojson::object();
    stack_.push_back(Frame{&slot, -1});
    return true;
}

void JsonWriteArchive::EndObject() {
    if (stack_.size() > 1) stack_.pop_back();
}

int JsonWriteArchive::BeginArray(std::string_view name, int lengthWhenWriting) {
    ojson& slot = Slot(name);
    slot = ojson::array();
    stack_.push_back(Frame{&slot, -1});
    return lengthWhenWriting;
}

bool JsonWriteArchive::BeginElement(int index) {
    stack_.back().element = index;
    return true;
}

void JsonWriteArchive::EndElement() {
    stack_.back().element = -1;
}

void JsonWriteArchive::EndArray() {
    if (stack_.size() > 1) stack_.pop_back();
}

}  // namespace engine

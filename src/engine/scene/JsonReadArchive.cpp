/*
 * Fills fields from a parsed JSON object by name, walking nested objects and lists with a stack of
 * frames whose top is the node being read. Each Field overload asks Member for its value, checks
 * the kind and, where it matters, the range, then assigns it or adds a line to the caller's
 * problems. Member also notes which names it found, so that EndObject and Finish can report the
 * rest. The JSON, the problem list and the reference list belong to the caller and must outlive
 * the archive, which holds them by pointer or reference.
 */
#include "engine/scene/JsonReadArchive.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

using json = nlohmann::json;

// One level of nesting. The node is borrowed from the caller's JSON, not copied.
struct JsonReadArchive::Frame {
    const json* node;
    std::string path;  // of this node, "ballType[1]"
    int element = -1;  // arrays: the element being read
    // Members a lookup has found, whatever their kind, so one of the wrong kind is not reported a
    // second time as unknown.
    std::vector<std::string> used;
};

namespace {

// A number a float can hold: finite doubles beyond its range would convert to nonsense.
bool FitsFloat(const json& j) {
    if (!j.is_number()) return false;
    const double d = j.get<double>();
    return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

// Tests for a list of minSize to maxSize numbers that all fit a float, so callers can index and
// convert the elements without further checks.
bool Numbers(const json& j, std::size_t minSize, std::size_t maxSize) {
    if (!j.is_array() || j.size() < minSize || j.size() > maxSize) return false;
    return std::all_of(j.begin(), j.end(), FitsFloat);
}

enum class Whole { Fits, NotWhole, OutOfRange };

// A whole number (also written as 5.0) in int's range; out is set only when it fits.
Whole ReadWhole(const json& j, int& out) {
    using Limits = std::numeric_limits<int>;
    // Unsigned values are tested first because is_number_integer is true for them too, and one
    // beyond int64's range would come out wrong if read as signed.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(Limits::max())) return Whole::OutOfRange;
        out = static_cast<int>(u);
        return Whole::Fits;
    }
    if (j.is_number_integer()) {
        const auto i = j.get<std::int64_t>();
        if (i < Limits::min() || i > Limits::max()) return Whole::OutOfRange;
        out = static_cast<int>(i);
        return Whole::Fits;
    }
    if (!j.is_number_float()) return Whole::NotWhole;
    const double d = j.get<double>();
    // 5.0 passes as 5 and 5.5 is NotWhole. The range test has to come before the cast, since
    // converting an out-of-range double to int is undefined.
    if (!std::isfinite(d) || std::floor(d) != d) return Whole::NotWhole;
    if (d < Limits::min() || d > Limits::max()) return Whole::OutOfRange;
    out = static_cast<int>(d);
    return Whole::Fits;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#RRGGBB" or "#RRGGBBAA".
bool ParseHexColor(const std::string& s, Color& out) {
    // With 7 or 9 characters the digits after '#' come in pairs, so s[i + 1] below stays inside
    // the string.
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        // Two digits give 0 to 255, scaled to 0 to 1: "#FF8000" becomes 1, 128/255 (about 0.502)
        // and 0, while alpha keeps its initial 1.
        c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

}  // namespace

JsonReadArchive::JsonReadArchive(const json& object, std::string where, std::vector<std::string>& problems,
                                 std::vector<PendingReference>& references, std::vector<std::string> reserved)
    : where_(std::move(where)), problems_(problems), references_(references), reserved_(std::move(reserved)) {
    // The bottom frame is the object itself. Its empty path makes top-level names appear without a
    // leading dot.
    stack_.push_back(Frame{&object, "", -1, {}});
}

// Defined here because destroying stack_ needs the complete Frame, which the header merely
// declares.
JsonReadArchive::~JsonReadArchive() = default;

void JsonReadArchive::Problem(const std::string& path, const std::string& what) {
    problems_.push_back(where_ + ": field \"" + path + "\" " + what);
}

// Finds the value for a field in the top frame and sets path to its full name for reports. Null
// means there is nothing to read, and callers then leave their field alone.
const json* JsonReadArchive::Member(std::string_view name, std::string& path) {
    Frame& f = stack_.back();
    if (f.node->is_array()) {
        // In a list the name is ignored and the index set by BeginElement counts. With no element
        // begun, or an index past the end, there is no value.
        if (f.element < 0 || static_cast<std::size_t>(f.element) >= f.node->size()) return nullptr;
        path = f.path + "[" + std::to_string(f.element) + "]";
        return &(*f.node)[static_cast<std::size_t>(f.element)];
    }
    if (!f.node->is_object()) return nullptr;
    // "position" read inside "transform" is reported as "transform.position".
    path = f.path.empty() ? std::string(name) : f.path + "." + std::string(name);
    auto it = f.node->find(name);
    if (it == f.node->end()) return nullptr;
    if (std::find(f.used.begin(), f.used.end(), name) == f.used.end()) f.used.emplace_back(name);
    return &*it;
}

void JsonReadArchive::Field(std::string_view name, bool& v) {
    std::string path;
    if (const json* j = Member(name, path)) {
        if (j->is_boolean())
            v = j->get<bool>();
        else
            Problem(path, "should be true or false");
    }
}

void JsonReadArchive::Field(std::string_view name, int& v) {
    std::string path;
    if (const json* j = Member(name, path)) {
        switch (ReadWhole(*j, v)) {
            case Whole::Fits:
                break;
            case Whole::NotWhole:
                Problem(path, "should be a whole number");
                break;
            case Whole::OutOfRange:
                Problem(path, "is out of range for a whole number");
                break;
        }
    }
}

void JsonReadArchive::Field(std::string_view name, float& v) {
    std::string path;
    if (const json* j = Member(name, path)) {
        // Two separate tests, so that 1e300 is reported as out of range and not as something other
        // than a number.
        if (!j->is_number())
            Problem(path, "should be a number");
        else if (!FitsFloat(*j))
            Problem(path, "is out of range");
        else
            v = static_cast<float>(j->get<double>());
    }
}

void JsonReadArchive::Field(std::string_view name, double& v) {
    std::string path;
    if (const json* j = Member(name, path)) {
        if (j->is_number())
            v = j->get<double>();
        else
            Problem(path, "should be a number");
    }
}

void JsonReadArchive::Field(std::string_view name, std::string& v) {
    std::string path;
    if (const json* j = Member(name, path)) {
        if (j->is_string())
            v = j->get<std::string>();
        else if (j->is_null())
            v.clear();
        else
            Problem(path, "should be a string");
    }
}

void JsonReadArchive::Field(std::string_view name, Vector2& v) {
    std::string path;
    if (const json* j = Member(name, path)) {
        if (Numbers(*j, 2, 2))
            v = {(*j)[0].get<float>(), (*j)[1].get<float>()};
        else
            Problem(path, "should be [x, y]");
    }
}

void JsonReadArchive::Field(std::string_view name, Vector3& v) {
    std::string path;
    if (const json* j = Member(name, path)) {
        // Two numbers are enough: [1, 2] gives z = 0.
        if (Numbers(*j, 2, 3))
            v = {(*j)[0].get<float>(), (*j)[1].get<float>(), j->size() > 2 ? (*j)[2].get<float>() : 0.0f};
        else
            Problem(path, "should be [x, y, z]");
    }
}

void JsonReadArchive::Field(std::string_view name, Color& v) {
    std::string path;
    if (const json* j = Member(name, path)) {
        // Three numbers leave alpha at 1. A string goes to ParseHexColor, which writes v only if
        // the whole text is valid.
        if (Numbers(*j, 3, 4))
            v = {(*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>(),
                 j->size() > 3 ? (*j)[3].get<float>() : 1.0f};
        else if (!(j->is_string() && ParseHexColor(j->get<std::string>(), v)))
            Problem(path, "should be [r, g, b, a] or \"#RRGGBBAA\"");
    }
}

// A missing member makes no call to assign, null calls it at once, and an id is queued with its
// assign until the objects exist. Unlike an int field, an id written as 5.0 is refused.
void JsonReadArchive::Reference(std::string_view name, SceneObject*,
                                std::function<void(SceneObject*)> assign) {
    std::string path;
    const json* j = Member(name, path);
    if (!j) return;
    if (j->is_null()) {
        assign(nullptr);
    } else if (int id = 0; j->is_number_integer() && ReadWhole(*j, id) == Whole::Fits && id > 0) {
        references_.push_back({id, where_ + ": field \"" + path + "\"", std::move(assign)});
    } else {
        Problem(path, "should be an object id or null");
    }
}

// Pushes a frame only when it returns true, so EndObject must be called only then; otherwise it
// would close the enclosing object.
bool JsonReadArchive::BeginObject(std::string_view name) {
    std::string path;
    const json* j = Member(name, path);
    if (!j) return false;
    if (!j->is_object()) {
        Problem(path, "should be an object");
        return false;
    }
    stack_.push_back(Frame{j, path, -1, {}});
    return true;
}

void JsonReadArchive::EndObject() {
    if (stack_.size() <= 1) return;
    ReportUnused(stack_.back());
    stack_.pop_back();
}

// Returns -1 with no frame pushed when there is no usable list. An empty list returns 0 with its
// frame pushed, so it still needs EndArray.
int JsonReadArchive::BeginArray(std::string_view name, int) {
    std::string path;
    const json* j = Member(name, path);
    if (!j) return -1;
    if (!j->is_array()) {
        Problem(path, "should be a list");
        return -1;
    }
    stack_.push_back(Frame{j, path, -1, {}});
    return static_cast<int>(j->size());
}

// Accepts any index; Member does the range check when a value is read.
bool JsonReadArchive::BeginElement(int index) {
    stack_.back().element = index;
    return true;
}

void JsonReadArchive::EndElement() {
    stack_.back().element = -1;
}

void JsonReadArchive::EndArray() {
    if (stack_.size() > 1) stack_.pop_back();
}

void JsonReadArchive::ReportUnused(const Frame& f) {
    if (!f.node->is_object()) return;
    for (auto it = f.node->begin(); it != f.node->end(); ++it) {
        const std::string& key = it.key();
        if (std::find(f.used.begin(), f.used.end(), key) != f.used.end()) continue;
        // Reserved names count only at the top level. EndObject reports before it pops, so for a
        // nested object the stack holds at least two frames and the same name there is reported.
        if (stack_.size() == 1 && std::find(reserved_.begin(), reserved_.end(), key) != reserved_.end())
            continue;
        Problem(f.path.empty() ? key : f.path + "." + key, "is not a known field");
    }
}

void JsonReadArchive::Finish() {
    while (stack_.size() > 1) stack_.pop_back();
    // With just the bottom frame left, ReportUnused honours the reserved names. A second call
    // would list the same members again.
    ReportUnused(stack_.front());
}

}  // namespace engine

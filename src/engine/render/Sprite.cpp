/*
 * Keeps sprites in a map by name, filled from a JSON manifest, from PNG files asked for by path
 * and from sprites registered in code. Find loads the manifest on its first call; Get tries Find,
 * then reads its argument as a PNG path. Every route that adds a sprite ends in Register, where
 * the map takes ownership and a raw pointer is handed out. The map has no lock, so calls must not
 * overlap between threads.
 */
#include "engine/render/Sprite.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/Assets.h"
#include "engine/Log.h"

namespace engine {

namespace {

struct State {
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> byName;
    bool manifestTried = false;
};

State& S() {
    static State s;
    return s;
}

// Width and height from a PNG's header; false for anything that is not a PNG.
bool PngSize(const std::string& path, float& w, float& h) {
    std::ifstream in(path, std::ios::binary);
    // A PNG opens with 8 signature bytes, a 4-byte chunk length and the 4-byte IHDR tag, which
    // puts the width at byte 16 and the height at byte 20.
    unsigned char b[24];
    if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i)
        if (b[i] != sig[i]) return false;
    // PNG integers are big-endian: bytes 0, 0, 1, 64 give 320.
    auto be = [&](int at) {
        return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
               (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]};
    };
    w = static_cast<float>(be(16));
    h = static_cast<float>(be(20));
    return w > 0 && h > 0;
}

// Takes an array or an object with one of the key pairs. When it returns false, a and b are
// untouched, so a caller's defaults stand.
bool ReadPair(const nlohmann::json& j, float& a, float& b) {
    if (j.is_array() && j.size() >= 2 && j[0].is_number() && j[1].is_number()) {
        a = j[0].get<float>();
        b = j[1].get<float>();
        return true;
    }
    if (j.is_object()) {
        for (auto [ka, kb] : {std::pair{"x", "y"}, std::pair{"w", "h"}, std::pair{"width", "height"}})
            if (j.contains(ka) && j.contains(kb) && j[ka].is_number() && j[kb].is_number()) {
                a = j[ka].get<float>();
                b = j[kb].get<float>();
                return true;
            }
    }
    return false;
}

// The first name present wins, whatever the type of its value. The result points into j and must
// not outlive it.
const nlohmann::json* Member(const nlohmann::json& j, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (auto it = j.find(n); it != j.end()) return &*it;
    return nullptr;
}

// "sprites/a.json" gives "sprites"; a bare file name gives ".".
std::string DirOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

bool FileExists(const std::string& path) {
    return std::ifstream(path).good();
}

void AddFromJson(const std::string& name, const nlohmann::json& e, const std::string& manifestDir,
                 float defaultPixelsPerUnit) {
    if (!e.is_object()) return;
    const nlohmann::json* file = Member(e, {"file", "path", "image"});
    if (!file || !file->is_string()) return;
    Sprite s;
    s.name = name;
    std::string f = file->get<std::string>();
    std::string besideManifest = f.front() == '/' ? f : manifestDir + "/" + f;
    // An image beside the manifest wins over one of the same name under the assets folder.
    s.file = FileExists(besideManifest) ? besideManifest : Assets::Path(f);
    float iw = 0, ih = 0;
    bool known = PngSize(s.file, iw, ih);
    s.rect = {0, 0, iw, ih};
    // The region comes from "rect", else "size", else "width" with "height", else the whole image.
    // A "size" that cannot be read keeps the whole image and does not fall through to "width".
    if (const auto* r = Member(e, {"rect"}); r && r->is_array() && r->size() >= 4)
        s.rect = {(*r)[0].get<float>(), (*r)[1].get<float>(), (*r)[2].get<float>(), (*r)[3].get<float>()};
    else if (const auto* sz = Member(e, {"size"})) {
        float w = 0, h = 0;
        if (ReadPair(*sz, w, h)) s.rect = {0, 0, w, h};
    } else if (const auto* w = Member(e, {"width"}), *h = Member(e, {"height"});
               w && h && w->is_number() && h->is_number()) {
        s.rect = {0, 0, w->get<float>(), h->get<float>()};
    }
    if (const auto* p = Member(e, {"pivot"})) {
        float px = 0.5f, py = 0.5f;
        if (ReadPair(*p, px, py)) {
            // Pixel pivots (beyond 0..1) become normalised ones.
            if ((px > 1 || py > 1) && s.rect.width > 0 && s.rect.height > 0) {
                // On a 64 x 32 region, (16, 32) becomes (0.25, 1). Both parts are divided even if
                // just one is above 1.
                px /= s.rect.width;
                py /= s.rect.height;
            }
            s.pivot = {px, py};
        }
    }
    s.pixelsPerUnit = defaultPixelsPerUnit;
    if (const auto* b = Member(e, {"border"}); b && b->is_array() && b->size() == 4) {
        bool numbers = true;
        for (const auto& v : *b) numbers = numbers && v.is_number();
        if (numbers)
            s.border = {(*b)[0].get<float>(), (*b)[1].get<float>(), (*b)[2].get<float>(),
                        (*b)[3].get<float>()};
    }
    // Zero and negative values are refused because worldSize divides by this; the manifest's
    // default then stays.
    if (const auto* ppu = Member(e, {"pixelsPerUnit", "pixels-per-unit", "pixels_per_unit", "ppu"});
        ppu && ppu->is_number() && ppu->get<float>() > 0)
        s.pixelsPerUnit = ppu->get<float>();
    // A size given in the manifest silences the warning, and the sprite is registered either way.
    if (!known && s.rect.width <= 0) Log::Warning("Sprite \"" + name + "\": image " + s.file + " not found");
    Sprites::Register(std::move(s));
}

void EnsureManifest() {
    if (S().manifestTried) return;
    // Set before loading, so a missing or invalid manifest is not tried again on every Find.
    S().manifestTried = true;
    std::string path = Assets::Path("sprites/sprites.json");
    if (FileExists(path)) Sprites::LoadManifest(path);
}

}  // namespace

const Sprite* Sprites::Register(Sprite sprite) {
    auto& slot = S().byName[sprite.name];
    // An existing Sprite is overwritten in place, so pointers already handed out stay valid and
    // show the new data.
    if (!slot) slot = std::make_unique<Sprite>();
    *slot = std::move(sprite);
    return slot.get();
}

const Sprite* Sprites::Find(std::string_view name) {
    EnsureManifest();
    auto it = S().byName.find(name);
    return it == S().byName.end() ? nullptr : it->second.get();
}

const Sprite* Sprites::Get(std::string_view nameOrPath) {
    if (nameOrPath.empty()) return nullptr;
    if (const Sprite* s = Find(nameOrPath)) return s;
    // The loaded image is registered under the path as given, so the next Get finds it in the map.
    // A failure is not stored: asking again reads the file and warns again.
    Sprite s;
    s.name = std::string(nameOrPath);
    s.file = Assets::Path(nameOrPath);
    float w = 0, h = 0;
    if (!PngSize(s.file, w, h)) {
        Log::Warning("Sprite \"" + s.name + "\" is neither a known sprite nor a PNG image");
        return nullptr;
    }
    s.rect = {0, 0, w, h};
    return Register(std::move(s));
}

const Sprite* Sprites::Solid(std::string_view name, float widthPixels, float heightPixels,
                             float pixelsPerUnit) {
    // The file stays empty, which marks a plain white rectangle. An existing sprite of this name
    // is replaced.
    Sprite s;
    s.name = std::string(name);
    s.rect = {0, 0, widthPixels, heightPixels};
    s.pixelsPerUnit = pixelsPerUnit;
    return Register(std::move(s));
}

bool Sprites::LoadManifest(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // With exceptions turned off, a syntax error yields a discarded value instead of a throw.
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        Log::Warning("Sprite manifest " + path + " is not valid JSON");
        return false;
    }
    std::string dir = DirOf(path);
    float ppu = 100;
    if (j.is_object())
        if (const auto* p = Member(j, {"pixelsPerUnit", "pixels-per-unit"});
            p && p->is_number() && p->get<float>() > 0)
            ppu = p->get<float>();
    // Either {"name": {...}}, {"sprites": {...} or [...]} (with a default "pixelsPerUnit"),
    // or [{"name": ..., ...}].
    const nlohmann::json* list = &j;
    // The contains test comes first because operator[] on a non-const object would insert a
    // missing key.
    if (j.is_object() && j.contains("sprites")) list = &j["sprites"];
    if (list->is_object()) {
        // In the bare form a top-level "pixelsPerUnit" is visited too, but AddFromJson skips it as
        // it is not an object.
        for (auto it = list->begin(); it != list->end(); ++it) AddFromJson(it.key(), it.value(), dir, ppu);
    } else if (list->is_array()) {
        for (const auto& e : *list)
            if (e.is_object() && e.contains("name") && e["name"].is_string())
                AddFromJson(e["name"], e, dir, ppu);
    } else {
        return false;
    }
    return true;
}

void Sprites::Clear() {
    // Frees every sprite, so pointers from Get, Find or Register must not be used afterwards. The
    // next Find loads the manifest again.
    S().byName.clear();
    S().manifestTried = false;
}

}  // namespace engine

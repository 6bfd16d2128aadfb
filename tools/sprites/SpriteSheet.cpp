/*
 * Turns drawing callbacks into Sprites and collects them, with animations and placements, for
 * export. WorldFrames draws, crops and computes pivots, WorldSprite is its one-frame case, and
 * UiSprite keeps the full requested size. The sheet stores items in the order they are added, and
 * Write saves one PNG per sprite and then the manifest from ManifestJson. Sprite names act as keys
 * and file names, so they have to be unique.
 */
#include "sprites/SpriteSheet.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "art/PngFile.h"

namespace sprites {

namespace {

// Rounding in double keeps float noise out of the JSON: 0.1f is written as 0.1, not 0.10000000149.
double Round4(float v) {
    return std::round(static_cast<double>(v) * 10000.0) / 10000.0;
}

// An empty rectangle must not take part, or its corner would stretch the result, for example to
// pixel (0, 0).
art::PixelRect Union(art::PixelRect a, art::PixelRect b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// Runs in two passes, as the crop needs the ink of all frames before any can be cut. One crop for
// all keeps a figure from jumping when frames are swapped. There must be a name for each callback,
// as names[i] is read unchecked.
std::vector<Sprite> WorldFrames(const std::vector<std::string>& names, const art::Rect& area, float ppu,
                                const std::vector<DrawFn>& draws, int margin) {
    std::vector<art::Canvas> canvases;
    art::PixelRect ink;
    for (const DrawFn& draw : draws) {
        canvases.push_back(art::Canvas::Covering(area, ppu));
        draw(canvases.back());
        ink = Union(ink, canvases.back().Pixels().OpaqueBounds());
    }
    // When no frame has ink, the result is still a small image, 5 by 5 pixels at margin 2, which
    // also keeps the pivot's divisors above zero.
    if (ink.Empty()) ink = {0, 0, 1, 1};
    art::PixelRect crop{ink.x - margin, ink.y - margin, ink.width + 2 * margin, ink.height + 2 * margin};
    std::vector<Sprite> out;
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        Sprite s;
        s.name = names[i];
        s.kind = "world";
        s.image = canvases[i].Pixels().Cropped(crop);
        s.pixelsPerUnit = ppu;
        art::Vec2 origin = canvases[i].ToPixel({0.0f, 0.0f});
        // Pixel rows run downwards while the pivot counts from the bottom, hence the 1 minus. Crop
        // (10, 20, 100, 200) with the origin at pixel (60, 170) gives (0.5, 0.25). Ink away from
        // the origin can put the pivot outside 0..1.
        s.pivot = {(origin.x - crop.x) / crop.width, 1.0f - (origin.y - crop.y) / crop.height};
        out.push_back(std::move(s));
    }
    return out;
}

Sprite WorldSprite(const std::string& name, const art::Rect& area, float ppu, const DrawFn& draw,
                   int margin) {
    return std::move(WorldFrames({name}, area, ppu, {draw}, margin).front());
}

Sprite UiSprite(const std::string& name, int width, int height, const DrawFn& draw) {
    art::Canvas canvas(width, height, 1.0f, {0.0f, static_cast<float>(height)});
    draw(canvas);
    Sprite s;
    s.name = name;
    s.kind = "ui";
    s.image = std::move(canvas.Pixels());
    s.pivot = {0.5f, 0.5f};
    return s;
}

void SpriteSheet::Add(Sprite sprite) {
    sprites_.push_back(std::move(sprite));
}

void SpriteSheet::Add(std::vector<Sprite> sprites) {
    for (Sprite& s : sprites) sprites_.push_back(std::move(s));
}

void SpriteSheet::AddAnimation(Animation animation) {
    animations_.push_back(std::move(animation));
}

void SpriteSheet::AddPlacement(Placement placement) {
    placements_.push_back(std::move(placement));
}

// Linear search for the first match, null if there is none. The pointer leads into the sheet's
// vector and may dangle once another sprite is added.
const Sprite* SpriteSheet::Find(const std::string& name) const {
    for (const Sprite& s : sprites_)
        if (s.name == name) return &s;
    return nullptr;
}

std::string SpriteSheet::ManifestJson(float worldPpu) const {
    nlohmann::ordered_json j;
    j["pixelsPerUnit"] = worldPpu;
    j["pivotOrigin"] = "bottom-left";
    j["note"] =
        "World sprites: size in world units = pixels / pixelsPerUnit, placed by their pivot. "
        "UI sprites: sizes in pixels for a 1280x720 screen; border = 9-slice insets (left, bottom, right, "
        "top).";
    // Starts as an object so that an empty sheet writes {} rather than null; ordered_json keeps
    // the adding order.
    nlohmann::ordered_json list = nlohmann::ordered_json::object();
    for (const Sprite& s : sprites_) {
        nlohmann::ordered_json e;
        e["file"] = s.name + ".png";
        e["kind"] = s.kind;
        e["width"] = s.image.Width();
        e["height"] = s.image.Height();
        e["pivot"] = {Round4(s.pivot.x), Round4(s.pivot.y)};
        e["pixelsPerUnit"] = s.pixelsPerUnit;
        if (s.sliced) e["border"] = {s.border[0], s.border[1], s.border[2], s.border[3]};
        list[s.name] = e;
    }
    j["sprites"] = list;
    nlohmann::ordered_json anims = nlohmann::ordered_json::object();
    for (const Animation& a : animations_) {
        nlohmann::ordered_json e;
        e["frames"] = a.frames;
        e["fps"] = a.fps;
        e["loop"] = a.loop;
        if (!a.events.empty()) {
            nlohmann::ordered_json ev = nlohmann::ordered_json::object();
            for (const auto& [k, v] : a.events) ev[k] = v;
            e["events"] = ev;
        }
        if (!a.note.empty()) e["note"] = a.note;
        anims[a.name] = e;
    }
    j["animations"] = anims;
    nlohmann::ordered_json layout = nlohmann::ordered_json::array();
    for (const Placement& p : placements_) {
        nlohmann::ordered_json e;
        e["object"] = p.object;
        e["sprite"] = p.sprite;
        e["position"] = {Round4(p.position.x), Round4(p.position.y)};
        e["scale"] = Round4(p.scale);
        e["sortingOrder"] = p.sortingOrder;
        if (!p.note.empty()) e["note"] = p.note;
        layout.push_back(e);
    }
    j["layout"] = layout;
    return j.dump(2) + "\n";
}

bool SpriteSheet::Write(const std::string& dir, float worldPpu, std::string* error) const {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        if (error) *error = "cannot create " + dir + ": " + ec.message();
        return false;
    }
    // Stops at the first image that fails, leaving the earlier files in place and sprites.json not
    // yet written.
    for (const Sprite& s : sprites_) {
        if (!art::SavePng(s.image, dir + "/" + s.name + ".png", error)) return false;
    }
    std::ofstream out(dir + "/sprites.json", std::ios::binary);
    out << ManifestJson(worldPpu);
    if (!out) {
        if (error) *error = "cannot write " + dir + "/sprites.json";
        return false;
    }
    return true;
}

}  // namespace sprites

/*
 * Holds the ordered layer names and turns a name into its position, which renderers use as their
 * first sort key. Set and Reset replace the list and then raise the generation, which tells
 * renderers that their cached index is stale.
 */
#include "engine/render/SortingLayers.h"

#include <algorithm>
#include <set>

#include "engine/Log.h"

namespace engine {

namespace {
std::vector<std::string> BuiltIn() {
    return {"Default", "Background", "Ground", "Players", "Ball", "Foreground", "UI"};
}

std::vector<std::string>& Names() {
    static std::vector<std::string> names = BuiltIn();
    return names;
}
unsigned generation_ = 1;
}  // namespace

unsigned SortingLayers::generation() {
    return generation_;
}

void SortingLayers::Set(std::vector<std::string> names) {
    // IndexOf falls back to "Default", so it must be present. Setting "Back", "Ball" gives
    // "Default", "Back", "Ball", and "Ball" gets index 2.
    if (std::find(names.begin(), names.end(), "Default") == names.end())
        names.insert(names.begin(), "Default");
    Names() = std::move(names);
    ++generation_;
}

const std::vector<std::string>& SortingLayers::names() {
    return Names();
}

int SortingLayers::IndexOf(std::string_view name) {
    const auto& n = Names();
    for (std::size_t i = 0; i < n.size(); ++i)
        if (n[i] == name) return static_cast<int>(i);
    // Each unknown name is logged once per run.
    static std::set<std::string, std::less<>> warned;
    if (warned.insert(std::string(name)).second)
        Log::Warning("Unknown sorting layer \"" + std::string(name) + "\"; drawing it on \"Default\"");
    return IndexOf("Default");
}

void SortingLayers::Reset() {
    Names() = BuiltIn();
    ++generation_;
}

}  // namespace engine

/*
 * Reads a JSON manifest into a list of creatives and hands them out in rotation by format. Load
 * checks entries one by one and skips those it refuses, so a bad entry does not cost the rest;
 * Next counts the matching creatives and uses a counter per format to pick one.
 */
#include "ads/HouseAdCreatives.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/Assets.h"
#include "engine/Log.h"
#include "net/Json.h"

namespace {

namespace fs = std::filesystem;
using engine::Log;

std::optional<HouseAdFormat> FormatNamed(const std::string& name) {
    if (name == "banner") return HouseAdFormat::Banner;
    if (name == "interstitial") return HouseAdFormat::Interstitial;
    if (name == "rewarded") return HouseAdFormat::Rewarded;
    return std::nullopt;
}

// A plain relative path that stays inside the manifest's folder.
bool IsInsideFolder(const std::string& file) {
    if (file.empty()) return false;
    fs::path p(file);
    // A root name without a root directory, such as C:pic.png on Windows, is not absolute yet
    // would leave the folder when joined.
    if (p.is_absolute() || p.has_root_name()) return false;
    // Normalising first resolves inner steps: a/../b.png becomes b.png and passes, while
    // a/../../b.png becomes ../b.png and is refused.
    for (const auto& part : p.lexically_normal())
        if (part == "..") return false;
    return true;
}

bool IsWebLink(const std::string& url) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test,
    // and a case-sensitive one.
    return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

}  // namespace

bool HouseAdCreatives::Load(const std::string& manifest) {
    // Cleared before anything can fail, so a failed load leaves no creatives from an earlier
    // manifest.
    creatives_.clear();
    const fs::path path = engine::Assets::Path(manifest);
    std::ifstream in(path);
    if (!in) {
        Log::Warning("House ads manifest " + path.string() + " cannot be read");
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto json = net::ParseJson(text);
    const nlohmann::json* list = json ? net::FindArray(*json, "creatives") : nullptr;
    if (!list) {
        Log::Warning("House ads manifest " + path.string() + " has no creatives list");
        return false;
    }
    for (const auto& entry : *list) {
        HouseAdCreative c;
        std::string format, file;
        net::Read(entry, "id", c.id);
        net::Read(entry, "format", format);
        net::Read(entry, "file", file);
        net::Read(entry, "url", c.url);
        auto kind = FormatNamed(format);
        if (!kind) {
            Log::Warning("House ad \"" + c.id + "\" has an unknown format \"" + format + "\"");
            continue;
        }
        if (!IsInsideFolder(file)) {
            Log::Warning("House ad \"" + c.id + "\" names a file outside its folder");
            continue;
        }
        if (!c.url.empty() && !IsWebLink(c.url)) {
            Log::Warning("House ad \"" + c.id + "\" links to something other than a web page");
            continue;
        }
        c.format = *kind;
        c.image = (path.parent_path() / file).lexically_normal().string();
        if (!fs::is_regular_file(c.image)) {
            Log::Warning("House ad \"" + c.id + "\" has no picture at " + c.image);
            continue;
        }
        Add(std::move(c));
    }
    return true;
}

void HouseAdCreatives::Add(HouseAdCreative creative) {
    creatives_.push_back(std::move(creative));
}

// The pointer refers into creatives_, so a later Add or Load can invalidate it.
const HouseAdCreative* HouseAdCreatives::Next(HouseAdFormat format) {
    const std::size_t n = Count(format);
    if (n == 0) return nullptr;
    std::size_t& turn = turn_[static_cast<int>(format)];
    // With three banners and a turn of 4, want is 1: the first banner is passed over, the second
    // is returned, and the turn becomes 5.
    std::size_t want = turn++ % n;
    for (const HouseAdCreative& c : creatives_)
        if (c.format == format && want-- == 0) return &c;
    return nullptr;
}

std::size_t HouseAdCreatives::Count(HouseAdFormat format) const {
    std::size_t n = 0;
    for (const HouseAdCreative& c : creatives_)
        if (c.format == format) ++n;
    return n;
}

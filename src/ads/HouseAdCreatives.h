#pragma once
// The house ads' creatives: pictures with an optional link, by format, read from a manifest
//   {"creatives": [{"id": "...", "format": "banner" | "interstitial" | "rewarded",
//                   "file": "picture.png", "url": "https://..."}]}
// whose files sit beside it. Each load takes the next creative of its format in turn.
#include <cstddef>
#include <string>
#include <vector>

enum class HouseAdFormat { Banner, Interstitial, Rewarded };

struct HouseAdCreative {
    std::string id;
    HouseAdFormat format = HouseAdFormat::Banner;
    std::string image;  // absolute path of the picture
    std::string url;    // where a click leads; empty: nowhere
};

class HouseAdCreatives {
public:
    // Reads a manifest (a path under the assets folder, or absolute). Entries with an unknown
    // format, a file outside the manifest's folder, a missing picture or a link that is not
    // http(s) are left out with a warning. False (and no creatives) when it cannot be read.
    bool Load(const std::string& manifest);
    void Add(HouseAdCreative creative);

    // The next creative of the format, in turn; null when there is none.
    const HouseAdCreative* Next(HouseAdFormat format);
    std::size_t Count(HouseAdFormat format) const;

private:
    std::vector<HouseAdCreative> creatives_;
    std::size_t turn_[3] = {0, 0, 0};
};

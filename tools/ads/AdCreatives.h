#pragma once
// The house ads' creatives: two banners (640 x 100, drawn at twice the 320 x 50 banner so they
// stay sharp when the UI scales up), an interstitial and a rewarded creative (960 x 540), and
// the manifest ads.json that lists them for the game.

#include <string>
#include <vector>

#include "art/Image.h"

namespace adcreatives {

struct Creative {
    std::string id;
    std::string format;  // "banner", "interstitial" or "rewarded"
    std::string url;     // where a click leads; empty: nowhere
    art::Image image;
    std::string File() const { return id + ".png"; }
};

// Where DejaVuSans-Bold.ttf is by default (the Debian font folder).
std::string DefaultFontDir();
// Draws every creative; fontDir holds DejaVuSans-Bold.ttf.
std::vector<Creative> DrawCreatives(const std::string& fontDir);
std::string ManifestJson(const std::vector<Creative>& creatives);
// Writes the pictures and ads.json into dir.
bool WriteCreatives(const std::vector<Creative>& creatives, const std::string& dir, std::string* error);

}  // namespace adcreatives

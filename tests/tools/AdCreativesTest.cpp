// The house-ad creatives under assets/ads must be what bastrow-make-ads draws now, and the
// manifest must describe them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "AdCreatives.h"
#include "art/PngFile.h"

namespace {

namespace fs = std::filesystem;
const fs::path kAds = fs::path(BASTROW_SOURCE_DIR) / "assets" / "ads";

// Drawn once for both tests.
const std::vector<adcreatives::Creative>& Drawn() {
    // The first caller pays for the drawing and later calls get the same vector by reference, so
    // either test also works when run alone.
    static const auto creatives = adcreatives::DrawCreatives(adcreatives::DefaultFontDir());
    return creatives;
}

TEST(AdCreatives, CommittedFilesAreWhatTheGeneratorDraws) {
    const auto& creatives = Drawn();
    std::ifstream in(kAds / "ads.json");
    std::string committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(committed, adcreatives::ManifestJson(creatives)) << "regenerate with bastrow-make-ads";
    for (const auto& c : creatives) {
        std::string error;
        art::Image file = art::LoadPng((kAds / c.File()).string(), &error);
        // ASSERT leaves the whole test, so after one unreadable or wrongly sized file the
        // remaining creatives go unchecked in that run.
        ASSERT_FALSE(file.Empty()) << c.id << ": " << error;
        ASSERT_EQ(file.Width(), c.image.Width()) << c.id;
        ASSERT_EQ(file.Height(), c.image.Height()) << c.id;
        std::vector<std::uint8_t> a = file.ToRgba8(), b = c.image.ToRgba8();
        int worst = 0;
        // Indexing b by the size of a relies on the two size assertions above. The largest
        // difference of any channel is kept, so 200 against 201 passes and 200 against 202 fails.
        for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
        EXPECT_LE(worst, 1) << c.id << " differs from the generator";
    }
}

TEST(AdCreatives, EveryFormatHasACreativeOfItsShape) {
    const auto& creatives = Drawn();
    for (const char* format : {"banner", "interstitial", "rewarded"}) {
        auto it = std::find_if(creatives.begin(), creatives.end(),
                               [&](const auto& c) { return c.format == format; });
        ASSERT_NE(it, creatives.end()) << format;
    }
    for (const auto& c : creatives) {
        // Banners keep the 320 x 50 shape; full-screen ones the 16:9 of the game's canvas.
        const double want = c.format == "banner" ? 320.0 / 50.0 : 16.0 / 9.0;
        // The tolerance demands the exact ratio: 1280 x 720 passes, while 1279 x 720 is off by
        // about 0.0014 and fails. Any format other than banner is held to 16:9.
        EXPECT_NEAR(static_cast<double>(c.image.Width()) / c.image.Height(), want, 1e-9) << c.id;
        // Opaque everywhere: nothing of the game shows through an advertisement.
        std::vector<std::uint8_t> rgba = c.image.ToRgba8();
        int seeThrough = 0;
        // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. Each
        // comparison adds 0 or 1, giving a count of pixels.
        for (std::size_t i = 3; i < rgba.size(); i += 4) seeThrough += rgba[i] < 255;
        EXPECT_EQ(seeThrough, 0) << c.id;
    }
}

}  // namespace

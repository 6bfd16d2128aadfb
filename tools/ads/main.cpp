// bastrow-make-ads OUTDIR [--font-dir DIR]
// Draws the house ads' creatives into OUTDIR with their manifest ads.json.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>

#include "AdCreatives.h"

int main(int argc, char** argv) {
    std::string out, fonts = adcreatives::DefaultFontDir();
    // Accepts one OUTDIR and an optional font directory in either order. A second directory, an
    // unknown option or --font-dir without a value clears out, which leads to the usage text
    // below.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--font-dir" && i + 1 < argc) {
            fonts = argv[++i];
        } else if (!a.empty() && a[0] != '-' && out.empty()) {
            out = a;
        } else {
            out.clear();
            break;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: %s OUTDIR [--font-dir DIR]\n", argv[0]);
        // Exit code 2 means a wrong command line, 1 means that the creatives could not be written.
        return 2;
    }
    IMG_Init(IMG_INIT_PNG);
    auto creatives = adcreatives::DrawCreatives(fonts);
    std::string error;
    if (!adcreatives::WriteCreatives(creatives, out, &error)) {
        std::fprintf(stderr, "bastrow-make-ads: %s\n", error.c_str());
        return 1;
    }
    std::printf("wrote %zu creatives to %s\n", creatives.size(), out.c_str());
    IMG_Quit();
    return 0;
}

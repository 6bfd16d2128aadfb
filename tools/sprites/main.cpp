// bastrow-make-sprites OUTDIR [--ppu N] [--font-dir DIR] [--preview FILE.png]
// Draws every sprite into OUTDIR with its manifest sprites.json; --preview also lays the
// match out as the camera shows it.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "sprites/SpriteGenerator.h"
#include "sprites/StageLayout.h"

int main(int argc, char** argv) {
    std::string out, preview;
    sprites::SpriteOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // An option given last, without its value, fails the i + 1 test in its branch and drops
        // through to the usage message.
        if (a == "--ppu" && i + 1 < argc) {
            // atof gives 0 for text that isn't a number, which the range check after the loop
            // turns away.
            options.pixelsPerUnit = static_cast<float>(std::atof(argv[++i]));
        } else if (a == "--font-dir" && i + 1 < argc) {
            options.fontDir = argv[++i];
        } else if (a == "--preview" && i + 1 < argc) {
            preview = argv[++i];
        } else if (!a.empty() && a[0] != '-' && out.empty()) {
            // Only the first bare argument is taken; a second one finds out already filled and
            // ends in the usage message.
            out = a;
        } else {
            std::fprintf(stderr, "usage: %s OUTDIR [--ppu N] [--font-dir DIR] [--preview FILE.png]\n",
                         argv[0]);
            return 2;
        }
    }
    // A preview alone is enough: without OUTDIR the sprites are built but not written.
    if (out.empty() && preview.empty()) {
        std::fprintf(stderr, "usage: %s OUTDIR [--ppu N] [--font-dir DIR] [--preview FILE.png]\n", argv[0]);
        return 2;
    }
    // Checked after the loop, so it covers the default as well as a given value; 10 and 400
    // themselves pass. Bad arguments return 2, failed writes 1.
    if (options.pixelsPerUnit < 10.0f || options.pixelsPerUnit > 400.0f) {
        std::fprintf(stderr, "--ppu must lie between 10 and 400\n");
        return 2;
    }
    IMG_Init(IMG_INIT_PNG);
    sprites::SpriteSheet sheet = sprites::BuildSprites(options);
    std::string error;
    // The sprites go out before the preview, so a failure here returns without trying the preview,
    // while a failed preview leaves the sprites written.
    if (!out.empty()) {
        if (!sheet.Write(out, options.pixelsPerUnit, &error)) {
            std::fprintf(stderr, "bastrow-make-sprites: %s\n", error.c_str());
            return 1;
        }
        std::printf("wrote %zu sprites and %zu animations to %s\n", sheet.Sprites().size(),
                    sheet.Animations().size(), out.c_str());
    }
    if (!preview.empty()) {
        if (!sprites::WritePreview(sheet, preview, &error)) {
            std::fprintf(stderr, "bastrow-make-sprites: %s\n", error.c_str());
            return 1;
        }
        std::printf("wrote preview %s\n", preview.c_str());
    }
    IMG_Quit();
    return 0;
}

/*
 * Checks that decoding a batch of image files gives the same pixels as loading each one alone. The
 * test writes small PNGs and one text file to a temporary directory, then decodes them all once
 * for each of three output formats. Results are stored by file index as the callback receives
 * them, and are compared with a plain SDL conversion only after DecodeAll has returned. Both
 * surfaces of each comparison belong to the test, which frees them.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/sdl/ImageDecoder.h"
#include "engine/sdl/OffscreenRenderer.h"

using engine::sdl::DecodedImage;
using engine::sdl::ImageDecoder;

namespace {

// The pixels a file is kept as, made the plain way: loaded, converted to ARGB8888, and an
// opaque one drawn onto XRGB8888 converted to that.
SDL_Surface* Reference(const std::string& path, std::uint32_t outputFormat, bool& opaque) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    // A file that is no picture gives null and leaves opaque as it was, so the caller must test
    // the result first.
    if (!loaded) return nullptr;
    // A source without alpha comes out with alpha 255 everywhere, so the 24-bit image counts as
    // opaque below.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    opaque = true;
    for (int y = 0; y < argb->h; ++y)
        for (int x = 0; x < argb->w; ++x)
            if ((static_cast<const Uint32*>(argb->pixels)[y * argb->pitch / 4 + x] >> 24) != 0xff)
                opaque = false;
    // One pixel that isn't fully opaque is enough to keep ARGB8888, since XRGB8888 would lose its
    // alpha.
    if (opaque && outputFormat == SDL_PIXELFORMAT_RGB888) {
        SDL_Surface* same = SDL_ConvertSurfaceFormat(argb, outputFormat, 0);
        SDL_FreeSurface(argb);
        return same;
    }
    return argb;
}

// Compares row by row, because the pitch may include padding whose bytes mean nothing. The width
// times 4 holds only for 32-bit formats, which is what Reference returns.
bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
    if (a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                        static_cast<const Uint8*>(b->pixels) + y * b->pitch,
                        static_cast<std::size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

TEST(ImageDecoderTest, PicturesDecodedTogetherAreThoseLoadedOneByOne) {
    engine::sdl::OffscreenRenderer sdl(16, 16);  // starts SDL and its image library
    ASSERT_TRUE(sdl.ok());
    // The process id keeps test runs going on at the same time out of each other's files.
    const auto dir =
        std::filesystem::temp_directory_path() / ("bastrow-decode-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Opaque and see-through RGBA, a 24-bit image without alpha, and a file that is no image.
    std::vector<std::string> files;
    auto save = [&](const std::string& name, int w, int h, std::uint32_t format, bool holes) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 0, format);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // With holes, every third pixel along a row gets alpha x * 7: 0 at x = 0, 21 at x
                // = 3. The widths used stay below 37, so none of these reaches 255.
                const Uint8 a = holes && (x + y) % 3 == 0 ? static_cast<Uint8>(x * 7) : 255;
                const Uint32 c = SDL_MapRGBA(s->format, static_cast<Uint8>(x * 13),
                                             static_cast<Uint8>(y * 29), static_cast<Uint8>(x * y), a);
                // Copies only as many bytes as the format's pixel has, 3 for RGB24, so the last
                // pixel of a row doesn't write past its end.
                std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel, &c,
                            s->format->BytesPerPixel);
            }
        files.push_back((dir / (name + ".png")).string());
        ASSERT_EQ(IMG_SavePNG(s, files.back().c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    };
    save("opaque", 37, 21, SDL_PIXELFORMAT_ABGR8888, false);
    save("holes", 19, 40, SDL_PIXELFORMAT_ABGR8888, true);
    save("rgb", 23, 17, SDL_PIXELFORMAT_RGB24, false);
    for (int i = 0; i < 6; ++i)
        save("more" + std::to_string(i), 30 + i, 12, SDL_PIXELFORMAT_ABGR8888, i % 2 == 1);
    files.push_back((dir / "text.png").string());
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // decoding starts.
    std::ofstream(files.back()) << "not a picture";

    // For 0 and ARGB8888 the reference stays ARGB8888; only RGB888 changes the opaque images.
    for (std::uint32_t output : {0u, static_cast<std::uint32_t>(SDL_PIXELFORMAT_ARGB8888),
                                 static_cast<std::uint32_t>(SDL_PIXELFORMAT_RGB888)}) {
        std::vector<DecodedImage> images(files.size());
        // Counts calls for each index, so an image left out and one handed over twice both show.
        std::vector<int> handed(files.size());
        const SDL_threadID caller = SDL_ThreadID();
        ImageDecoder::DecodeAll(files, output, 4, [&](std::size_t i, DecodedImage image) {
            EXPECT_EQ(SDL_ThreadID(), caller) << "handed over on the calling thread";
            ASSERT_LT(i, files.size());
            ++handed[i];
            images[i] = std::move(image);
        });
        EXPECT_EQ(handed, std::vector<int>(files.size(), 1)) << "each image handed over once";
        for (std::size_t i = 0; i < files.size(); ++i) {
            bool opaque = false;
            SDL_Surface* want = Reference(files[i], output, opaque);
            if (!want) {
                // A failed decode must have no surface but say why, and it doesn't stop the other
                // files' images from arriving.
                EXPECT_EQ(images[i].pixels, nullptr) << files[i];
                EXPECT_FALSE(images[i].error.empty()) << files[i];
                continue;
            }
            ASSERT_NE(images[i].pixels, nullptr) << files[i] << ": " << images[i].error;
            EXPECT_EQ(images[i].opaque, opaque) << files[i];
            EXPECT_TRUE(SamePixels(images[i].pixels, want)) << files[i] << " for output " << output;
            SDL_FreeSurface(want);
            SDL_FreeSurface(images[i].pixels);
        }
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

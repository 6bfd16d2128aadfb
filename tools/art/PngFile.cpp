/*
 * Carries pictures between Image and image files, using 8-bit straight RGBA and an SDL surface as
 * the steps between. Each surface is freed on every path once it has been created, and failures
 * copy the library's message into `error` if the caller passed one.
 */
#include "art/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

namespace art {

bool SavePng(const Image& image, const std::string& path, std::string* error) {
    std::vector<std::uint8_t> rgba = image.ToRgba8();
    // The surface borrows the memory of `rgba`, which must stay alive and unresized until the
    // surface is freed.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), image.Width(), image.Height(), 32,
                                                              image.Width() * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        if (error) *error = SDL_GetError();
        return false;
    }
    int rc = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (rc != 0) {
        if (error) *error = IMG_GetError();
        return false;
    }
    return true;
}

Image LoadPng(const std::string& path, std::string* error) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        if (error) *error = IMG_GetError();
        return {};
    }
    // Files may be palettised, grey or without alpha; converting gives the four bytes per pixel
    // that the copy below counts on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return {};
    }
    std::vector<std::uint8_t> packed(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Copies row by row because a surface may pad its rows (pitch above w * 4), while FromRgba8
    // expects them packed.
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        std::copy_n(row, static_cast<std::size_t>(rgba->w) * 4,
                    packed.data() + static_cast<std::size_t>(y) * rgba->w * 4);
    }
    SDL_UnlockSurface(rgba);
    Image out = Image::FromRgba8(rgba->w, rgba->h, packed.data());
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace art

#pragma once
// Image files read and decoded into the pixels the texture cache keeps: ARGB8888, or for an
// image with no transparent pixel drawn onto an XRGB8888 output (an X11 window) that format,
// so that it is copied and scaled onto it without conversion. Decoding touches no renderer, so
// a scene's many pictures are decoded on several threads at once.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SDL_Surface;

namespace engine::sdl {

struct DecodedImage {
    SDL_Surface* pixels = nullptr;  // owned by the receiver; null when the file could not be read
    bool opaque = false;            // every alpha 255
    std::string error;              // why it could not be read
};

class ImageDecoder {
public:
    // outputFormat: the SDL pixel format drawn into (software); 0 when not drawing in software.
    static DecodedImage Decode(const std::string& path, std::uint32_t outputFormat);
    // The same from an ARGB8888 surface, which it takes.
    static DecodedImage FromArgb(SDL_Surface* argb, std::uint32_t outputFormat);
    // Called on the calling thread with each file's index in paths and its image, in the order
    // they are done.
    using Done = std::function<void(std::size_t index, DecodedImage image)>;
    // Decodes every file on up to threads threads of its own, handing each image to done as soon
    // as it is ready (the caller makes textures of the first while the rest are decoded).
    static void DecodeAll(const std::vector<std::string>& paths, std::uint32_t outputFormat, int threads,
                          const Done& done);
};

}  // namespace engine::sdl

#pragma once
// The software renderer's working image: a copy that has to be scaled with filtering, cut,
// mirrored or turned is made here first, then put onto the output one to one. SDL would
// allocate (and zero, and free) such a surface for every copy; this one is a texture made once
// at about the output's size, drawn into in place.
#include <cstdint>

#include "engine/Math.h"
#include "engine/sdl/CopyClip.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine::sdl {

class ScratchImage {
public:
    // How what is made here goes onto the output: blended by its own alpha; replacing what it
    // covers (an opaque image); or, an opaque image fading, blended by the copy's alpha. SDL's
    // software renderer rebuilds (and allocates) a texture's blit mapping whenever a copy of it
    // switches blending or alpha modulation on or off, so fading copies have a scratch image of
    // their own rather than alternating with whole ones.
    enum class Onto { Blend, Replace, Fade };
    // format: its pixel format, ARGB8888 or XRGB8888 (the format of the images stretched into it).
    ScratchImage(SDL_Renderer* renderer, Onto onto, std::uint32_t format)
        : renderer_(renderer), onto_(onto), format_(format) {}
    ~ScratchImage();
    ScratchImage(const ScratchImage&) = delete;
    ScratchImage& operator=(const ScratchImage&) = delete;

    // Scales source (a region of an image in this scratch image's format) to span's size;
    // target, inside span, is the part that will be shown.
    bool Stretch(SDL_Surface* image, const PixelRect& source, const PixelRect& span, const PixelRect& target,
                 bool smooth);
    // The region of image drawn into a w x h rectangle centred on (cx, cy), turned clockwise by
    // degrees and mirrored as asked, nearest pixel; only the part inside the output
    // (outputWidth x outputHeight) is made. False when none of it is.
    bool Turn(SDL_Surface* image, const PixelRect& source, float cx, float cy, float w, float h,
              float degrees, bool flipX, bool flipY, int outputWidth, int outputHeight);
    // A cleared (transparent) ARGB8888 area for the output rectangle out, to draw into; its
    // pixel (0, 0) is out's top-left corner. Null when it cannot be made.
    SDL_Surface* Clear(const PixelRect& out);
    // The same area, not cleared: kept tells whether it still holds what was last drawn here
    // (false when the image had to grow). Pixel (0, 0) is out's top-left corner.
    SDL_Surface* Keep(const PixelRect& out, bool& kept);
    // Puts what Stretch, Turn or Clear made onto the output, tinted by colour.
    void Draw(Color color);
    // Makes the image at least w x h now, so that no frame has to grow it that far.
    void Reserve(int w, int h);

private:
    // Locks a w x h area for drawing into; null when it cannot be made.
    SDL_Surface* Begin(int w, int h);
    // Makes the texture anew when it is smaller than w x h; false when it cannot be made.
    bool Grow(int w, int h);
    void Tint(Color color);

    SDL_Renderer* renderer_;
    Onto onto_;
    std::uint32_t format_;
    bool grown_ = false;  // made anew since the last Keep
    SDL_Texture* texture_ = nullptr;
    SDL_Surface* view_ = nullptr;  // over the locked texture's pixels
    int width_ = 0, height_ = 0;
    bool locked_ = false;
    PixelRect made_;  // the part to show, in the scratch image
    PixelRect out_;   // where it goes on the output
};

}  // namespace engine::sdl

#include "engine/sdl/ScratchImage.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/sdl/ColorChannel.h"

namespace engine::sdl {

ScratchImage::~ScratchImage() {
    if (locked_) SDL_UnlockTexture(texture_);
    if (view_) SDL_FreeSurface(view_);
    if (texture_) SDL_DestroyTexture(texture_);
}

bool ScratchImage::Grow(int w, int h) {
    if (texture_ && width_ >= w && height_ >= h) return true;
    // Grows to cover both: in steady drawing it reaches about the output's size once.
    width_ = std::max(w, width_);
    height_ = std::max(h, height_);
    if (texture_) SDL_DestroyTexture(texture_);
    if (view_) SDL_FreeSurface(view_);
    view_ = nullptr;
    grown_ = true;
    texture_ = SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STREAMING, width_, height_);
    if (!texture_) return false;
    SDL_SetTextureBlendMode(texture_, onto_ == Onto::Replace ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    return true;
}

void ScratchImage::Reserve(int w, int h) {
    // Locked once, so that the view over its pixels is made now too.
    if (locked_ || !Begin(w, h)) return;
    SDL_UnlockTexture(texture_);
    locked_ = false;
}

SDL_Surface* ScratchImage::Begin(int w, int h) {
    if (w <= 0 || h <= 0) return nullptr;
    if (locked_) {
        SDL_UnlockTexture(texture_);
        locked_ = false;
    }
    if (!Grow(w, h)) return nullptr;
    // Waits for queued copies of the last image, so it can be drawn over.
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return nullptr;
    locked_ = true;
    if (!view_ || view_->pixels != pixels || view_->pitch != pitch) {
        if (view_) SDL_FreeSurface(view_);
        // In the scratch image's own format: the stretch blitters copy only between equal formats.
        view_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width_, height_, 32, pitch, format_);
    }
    return view_;
}

bool ScratchImage::Stretch(SDL_Surface* image, const PixelRect& source, const PixelRect& span,
                           const PixelRect& target, bool smooth) {
    SDL_Surface* to = image && image->format->format == format_ ? Begin(span.w, span.h) : nullptr;
    if (!to) return false;
    SDL_Rect from{source.x, source.y, source.w, source.h};
    SDL_Rect into{0, 0, span.w, span.h};
    const int r =
        smooth ? SDL_SoftStretchLinear(image, &from, to, &into) : SDL_SoftStretch(image, &from, to, &into);
    if (r != 0) return false;
    made_ = {target.x - span.x, target.y - span.y, target.w, target.h};
    out_ = target;
    return true;
}

bool ScratchImage::Turn(SDL_Surface* image, const PixelRect& source, float cx, float cy, float w, float h,
                        float degrees, bool flipX, bool flipY, int outputWidth, int outputHeight) {
    if (!image || source.w <= 0 || source.h <= 0 || w <= 0 || h <= 0) return false;
    const double rad = static_cast<double>(degrees) * M_PI / 180.0;
    const double c = std::cos(rad), s = std::sin(rad);
    // The turned rectangle's bounds, cut to the output.
    const double ex = 0.5 * (std::abs(c) * w + std::abs(s) * h),
                 ey = 0.5 * (std::abs(s) * w + std::abs(c) * h);
    const int x0 = std::max(0, static_cast<int>(std::floor(cx - ex)));
    const int y0 = std::max(0, static_cast<int>(std::floor(cy - ey)));
    const int x1 = std::min(outputWidth, static_cast<int>(std::ceil(cx + ex)));
    const int y1 = std::min(outputHeight, static_cast<int>(std::ceil(cy + ey)));
    SDL_Surface* to = x1 > x0 && y1 > y0 ? Begin(x1 - x0, y1 - y0) : nullptr;
    if (!to) return false;
    // An opaque image without an alpha channel is fully opaque where it is drawn.
    const std::uint32_t solid = image->format->Amask ? 0 : 0xff000000u;
    SDL_LockSurface(image);
    const auto* src = static_cast<const std::uint8_t*>(image->pixels);
    auto* dst = static_cast<std::uint8_t*>(to->pixels);
    // Back from the screen into the unturned rectangle, as 0..1 across it; linear along a row.
    const double du = c / w, dv = -s / h;
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::ptrdiff_t>(y - y0) * to->pitch);
        const double px = x0 + 0.5 - cx, py = y + 0.5 - cy;
        double u = (px * c + py * s) / w + 0.5, v = (-px * s + py * c) / h + 0.5;
        for (int x = x0; x < x1; ++x, u += du, v += dv) {
            std::uint32_t out = 0;
            if (u >= 0 && u < 1 && v >= 0 && v < 1) {
                int ix = std::min(source.w - 1, static_cast<int>(u * source.w));
                int iy = std::min(source.h - 1, static_cast<int>(v * source.h));
                if (flipX) ix = source.w - 1 - ix;
                if (flipY) iy = source.h - 1 - iy;
                out = solid |
                      reinterpret_cast<const std::uint32_t*>(
                          src + static_cast<std::ptrdiff_t>(source.y + iy) * image->pitch)[source.x + ix];
            }
            row[x - x0] = out;
        }
    }
    SDL_UnlockSurface(image);
    made_ = {0, 0, x1 - x0, y1 - y0};
    out_ = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

SDL_Surface* ScratchImage::Clear(const PixelRect& out) {
    SDL_Surface* to = Begin(out.w, out.h);
    if (!to) return nullptr;
    auto* dst = static_cast<std::uint8_t*>(to->pixels);
    for (int y = 0; y < out.h; ++y)
        std::fill_n(reinterpret_cast<std::uint32_t*>(dst + static_cast<std::ptrdiff_t>(y) * to->pitch), out.w,
                    0u);
    made_ = {0, 0, out.w, out.h};
    out_ = out;
    return to;
}

SDL_Surface* ScratchImage::Keep(const PixelRect& out, bool& kept) {
    // Made anew since the last Keep (here or by Reserve): what was drawn is gone.
    SDL_Surface* to = Begin(out.w, out.h);
    kept = to && !grown_;
    grown_ = false;
    if (!to) return nullptr;
    made_ = {0, 0, out.w, out.h};
    out_ = out;
    return to;
}

void ScratchImage::Tint(Color color) {
    const std::uint32_t r = Channel(color.r), g = Channel(color.g), b = Channel(color.b),
                        a = Channel(color.a);
    if ((r & g & b & a) == 255) return;
    // As SDL's blitters modulate: each channel times the tint, over 255.
    auto* dst = static_cast<std::uint8_t*>(view_->pixels);
    for (int y = made_.y; y < made_.y + made_.h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(dst + static_cast<std::ptrdiff_t>(y) * view_->pitch);
        for (int x = made_.x; x < made_.x + made_.w; ++x) {
            const std::uint32_t p = row[x];
            row[x] = (((p >> 24) * a / 255) << 24) | ((((p >> 16) & 0xff) * r / 255) << 16) |
                     ((((p >> 8) & 0xff) * g / 255) << 8) | ((p & 0xff) * b / 255);
        }
    }
}

void ScratchImage::Draw(Color color) {
    if (!locked_ || made_.w <= 0 || made_.h <= 0) return;
    // Tinted here rather than through SDL's texture modulation: switching that on and off
    // between copies makes SDL rebuild (and allocate) the texture's blit mapping.
    Tint(color);
    SDL_UnlockTexture(texture_);
    locked_ = false;
    SDL_Rect region{made_.x, made_.y, made_.w, made_.h};
    SDL_Rect out{out_.x, out_.y, out_.w, out_.h};
    // Its pixels carry no alpha: the copy's alpha comes through SDL's modulation.
    if (onto_ == Onto::Fade) SDL_SetTextureAlphaMod(texture_, Channel(color.a));
    SDL_RenderCopy(renderer_, texture_, &region, &out);
    made_ = {};
}

}  // namespace engine::sdl

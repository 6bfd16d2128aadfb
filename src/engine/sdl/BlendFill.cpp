#include "engine/sdl/BlendFill.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace engine::sdl {

namespace {
static_assert(std::endian::native == std::endian::little, "channels are laid out as B, G, R, A bytes");

// Four pixels, a channel in each lane: the compiler maps these onto the machine's vector unit.
using Bytes16 = std::uint8_t __attribute__((vector_size(16)));
using Lanes16 = std::uint16_t __attribute__((vector_size(32)));

// x * k / 255 rounded down, exact for x, k in 0..255 (as SDL's DRAW_MUL).
inline unsigned Mul255(unsigned x, unsigned k) {
    const unsigned n = x * k;
    return (n + 1 + (n >> 8)) >> 8;
}
}  // namespace

bool BlendFill(SDL_Surface* surface, const PixelRect& rect, FillColor color) {
    if (!surface) return false;
    const std::uint32_t format = surface->format->format;
    const bool alpha = format == SDL_PIXELFORMAT_ARGB8888;
    if (!alpha && format != SDL_PIXELFORMAT_RGB888) return false;
    const int x0 = std::max(rect.x, 0), y0 = std::max(rect.y, 0);
    const int x1 = std::min(rect.x + rect.w, surface->w), y1 = std::min(rect.y + rect.h, surface->h);
    if (x1 <= x0 || y1 <= y0) return true;
    // Over the destination: d * (255 - a) / 255 + c * a / 255, per channel. An XRGB8888
    // destination gets a zero top byte, as SDL writes it.
    const std::uint16_t keep = 255 - color.a;
    const auto r = static_cast<std::uint16_t>(Mul255(color.r, color.a)),
               g = static_cast<std::uint16_t>(Mul255(color.g, color.a)),
               b = static_cast<std::uint16_t>(Mul255(color.b, color.a)),
               a = static_cast<std::uint16_t>(alpha ? color.a : 0);
    const std::uint16_t top = alpha ? 0xff : 0;
    const Lanes16 add = {b, g, r, a, b, g, r, a, b, g, r, a, b, g, r, a};
    const Lanes16 mask = {0xff, 0xff, 0xff, top, 0xff, 0xff, 0xff, top,
                          0xff, 0xff, 0xff, top, 0xff, 0xff, 0xff, top};
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    for (int y = y0; y < y1; ++y) {
        auto* row =
            static_cast<std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
        int x = x0;
        for (; x + 4 <= x1; x += 4) {
            Bytes16 p;
            std::memcpy(&p, row + 4 * x, sizeof p);
            Lanes16 n = __builtin_convertvector(p, Lanes16) * keep;
            n = ((n + 1 + (n >> 8)) >> 8) & mask;
            const Bytes16 out = __builtin_convertvector(n + add, Bytes16);
            std::memcpy(row + 4 * x, &out, sizeof out);
        }
        for (; x < x1; ++x) {
            std::uint8_t* p = row + 4 * x;
            for (int c = 0; c < 4; ++c)
                p[c] = static_cast<std::uint8_t>((Mul255(p[c], keep) & mask[c]) + add[c]);
        }
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return true;
}

}  // namespace engine::sdl

#include "engine/sdl/LinearStretch.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine::sdl {

namespace {
using Bytes8 = std::uint8_t __attribute__((vector_size(8)));
using Lanes8 = std::uint16_t __attribute__((vector_size(16)));

// Where destination pixel i of n samples a source of m pixels: the pixel index and the weight
// (0..128) of the next one, as SDL works it out.
struct Sample {
    int index;
    std::uint16_t weight;
};

Sample SampleAt(int i, int m, int n) {
    const std::int64_t step = (static_cast<std::int64_t>(m) << 16) / n;
    const std::int64_t start = (std::int64_t{1} << 15) * m / n - (std::int64_t{1} << 15);
    const std::int64_t fp = start + step * i;
    if (fp < 0) return {0, 0};
    if ((fp >> 16) >= m - 1) return {m - 1, 0};
    return {static_cast<int>(fp >> 16), static_cast<std::uint16_t>((fp >> 9) & 127)};
}
}  // namespace

void StretchLinear(const SDL_Surface* image, const PixelRect& source, const PixelRect& target,
                   const PixelRect& part, SDL_Surface* out, int outOriginX, int outOriginY) {
    if (part.w <= 0 || part.h <= 0 || source.w <= 0 || source.h <= 0 || target.w <= 0 || target.h <= 0)
        return;
    // Per column: the first source pixel and the weights of it and the next, in lanes.
    thread_local std::vector<int> columns;
    thread_local std::vector<Lanes8> weights;
    thread_local std::vector<std::uint16_t> row;  // one source row range, blended between two rows
    columns.resize(static_cast<std::size_t>(part.w));
    weights.resize(static_cast<std::size_t>(part.w));
    int first = source.w, last = 0;
    for (int x = 0; x < part.w; ++x) {
        const Sample s = SampleAt(part.x + x - target.x, source.w, target.w);
        const std::uint16_t w = s.weight, k = static_cast<std::uint16_t>(128 - w);
        columns[static_cast<std::size_t>(x)] = s.index;
        weights[static_cast<std::size_t>(x)] = Lanes8{k, k, k, k, w, w, w, w};
        first = std::min(first, s.index);
        last = std::max(last, s.index);
    }
    // The pixel after the last one is read too, with weight 0 at the image's edge.
    const int span = std::min(last + 2, source.w) - first;
    row.resize(static_cast<std::size_t>(4 * (span + 1)));
    const auto* pixels = static_cast<const std::uint8_t*>(image->pixels);
    for (int y = 0; y < part.h; ++y) {
        const Sample s = SampleAt(part.y + y - target.y, source.h, target.h);
        const std::uint8_t* r0 =
            pixels + static_cast<std::ptrdiff_t>(source.y + s.index) * image->pitch + 4 * (source.x + first);
        const std::uint8_t* r1 = s.weight ? r0 + image->pitch : r0;
        const std::uint16_t down = s.weight, up = static_cast<std::uint16_t>(128 - s.weight);
        std::uint16_t* t = row.data();
        int c = 0;
        for (; c + 2 <= span; c += 2) {
            Bytes8 a, b;
            std::memcpy(&a, r0 + 4 * c, sizeof a);
            std::memcpy(&b, r1 + 4 * c, sizeof b);
            const Lanes8 v =
                (__builtin_convertvector(a, Lanes8) * up + __builtin_convertvector(b, Lanes8) * down) >> 7;
            std::memcpy(t + 4 * c, &v, sizeof v);
        }
        for (; c < span; ++c)
            for (int k = 0; k < 4; ++k)
                t[4 * c + k] = static_cast<std::uint16_t>((r0[4 * c + k] * up + r1[4 * c + k] * down) >> 7);
        std::memcpy(t + 4 * span, t + 4 * (span - 1), 4 * sizeof(std::uint16_t));
        auto* o = static_cast<std::uint8_t*>(out->pixels) +
                  static_cast<std::ptrdiff_t>(part.y + y - outOriginY) * out->pitch +
                  4 * (part.x - outOriginX);
        int x = 0;
        for (; x + 2 <= part.w; x += 2) {
            Lanes8 p, q;
            std::memcpy(&p, t + 4 * (columns[static_cast<std::size_t>(x)] - first), sizeof p);
            std::memcpy(&q, t + 4 * (columns[static_cast<std::size_t>(x + 1)] - first), sizeof q);
            p *= weights[static_cast<std::size_t>(x)];
            q *= weights[static_cast<std::size_t>(x + 1)];
            const Lanes8 near = __builtin_shufflevector(p, q, 0, 1, 2, 3, 8, 9, 10, 11);
            const Lanes8 next = __builtin_shufflevector(p, q, 4, 5, 6, 7, 12, 13, 14, 15);
            const Bytes8 b = __builtin_convertvector((near + next) >> 7, Bytes8);
            std::memcpy(o + 4 * x, &b, sizeof b);
        }
        for (; x < part.w; ++x) {
            const std::uint16_t* a = t + 4 * (columns[static_cast<std::size_t>(x)] - first);
            const Lanes8& w = weights[static_cast<std::size_t>(x)];
            for (int k = 0; k < 4; ++k)
                o[4 * x + k] = static_cast<std::uint8_t>((a[k] * w[0] + a[4 + k] * w[4]) >> 7);
        }
    }
}

}  // namespace engine::sdl

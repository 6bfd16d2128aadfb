/*
 * Makes each output row in two passes: the two source rows around it are blended into a 16-bit
 * row, then every output pixel is mixed from two neighbours in that row. SampleAt gives positions
 * and weights for both directions; those for columns are worked out once per call and reused for
 * every row. The wide functions do the leading groups of four pixels and return where they
 * stopped, and the portable ones finish from there. Each pair of weights adds up to 128, so a sum
 * is at most 255 * 128 = 32640 and fits a 16-bit lane.
 */
#include "engine/sdl/LinearStretch.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// Positions are 16.16 fixed point, with half a pixel added on the target side and taken off on the
// source side. For m = 2 and n = 4 the step is 32768 and the start -16384, so pixels 0 to 3 give
// {0, 0}, {0, 32}, {0, 96} and {1, 0}.
Sample SampleAt(int i, int m, int n) {
    const std::int64_t step = (static_cast<std::int64_t>(m) << 16) / n;
    const std::int64_t start = (std::int64_t{1} << 15) * m / n - (std::int64_t{1} << 15);
    const std::int64_t fp = start + step * i;
    if (fp < 0) return {0, 0};
    // The last source pixel gets weight 0, which StretchLinear relies on to stay inside the source
    // at its right and bottom edges.
    if ((fp >> 16) >= m - 1) return {m - 1, 0};
    // The top seven bits of the fraction are the weight, so 16384, a quarter of a pixel, becomes
    // 32 of 128.
    return {static_cast<int>(fp >> 16), static_cast<std::uint16_t>((fp >> 9) & 127)};
}

// The two passes, rows first: n pixels of two source rows blended into 16-bit channels, then
// each output pixel from two neighbours of that blended row. From pixel `from` on; they
// return where they stopped (the portable passes always finish).
int BlendRows(const std::uint8_t* r0, const std::uint8_t* r1, std::uint16_t up, std::uint16_t down, int n,
              std::uint16_t* t, int from) {
    int c = from;
    for (; c + 2 <= n; c += 2) {
        Bytes8 a, b;
        std::memcpy(&a, r0 + 4 * c, sizeof a);
        std::memcpy(&b, r1 + 4 * c, sizeof b);
        const Lanes8 v =
            (__builtin_convertvector(a, Lanes8) * up + __builtin_convertvector(b, Lanes8) * down) >> 7;
        std::memcpy(t + 4 * c, &v, sizeof v);
    }
    // An odd pixel at the end is done by channel, since a vector load of two pixels would read
    // past the row.
    for (; c < n; ++c)
        for (int k = 0; k < 4; ++k)
            t[4 * c + k] = static_cast<std::uint16_t>((r0[4 * c + k] * up + r1[4 * c + k] * down) >> 7);
    return n;
}

// Each load takes eight channels, the pixel at columns[x] and the one after it, even when the
// second has weight 0. The row must therefore hold one pixel beyond the highest column.
int BlendColumns(const std::uint16_t* t, const int* columns, const Lanes8* weights, int n, std::uint8_t* o,
                 int from) {
    int x = from;
    for (; x + 2 <= n; x += 2) {
        Lanes8 p, q;
        std::memcpy(&p, t + 4 * columns[x], sizeof p);
        std::memcpy(&q, t + 4 * columns[x + 1], sizeof q);
        p *= weights[x];
        q *= weights[x + 1];
        // Lanes 0 to 3 of p and q are the pixels themselves and lanes 4 to 7 their right
        // neighbours; indices from 8 up pick from q.
        const Lanes8 near = __builtin_shufflevector(p, q, 0, 1, 2, 3, 8, 9, 10, 11);
        const Lanes8 next = __builtin_shufflevector(p, q, 4, 5, 6, 7, 12, 13, 14, 15);
        const Bytes8 b = __builtin_convertvector((near + next) >> 7, Bytes8);
        std::memcpy(o + 4 * x, &b, sizeof b);
    }
    for (; x < n; ++x) {
        const std::uint16_t* a = t + 4 * columns[x];
        for (int k = 0; k < 4; ++k)
            o[4 * x + k] = static_cast<std::uint8_t>((a[k] * weights[x][0] + a[4 + k] * weights[x][4]) >> 7);
    }
    return n;
}

#if defined(__x86_64__)
// The same, four pixels at a time in 256-bit registers where the processor has them.
__attribute__((target("avx2"))) int BlendRowsWide(const std::uint8_t* r0, const std::uint8_t* r1,
                                                  std::uint16_t up, std::uint16_t down, int n,
                                                  std::uint16_t* t) {
    const __m256i u = _mm256_set1_epi16(static_cast<short>(up)),
                  d = _mm256_set1_epi16(static_cast<short>(down));
    int c = 0;
    for (; c + 4 <= n; c += 4) {
        const __m256i a = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + 4 * c)));
        const __m256i b = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + 4 * c)));
        const __m256i v =
            _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, u), _mm256_mullo_epi16(b, d)), 7);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(t + 4 * c), v);
    }
    // A multiple of four: for n = 10 this is 8, and BlendRows does pixels 8 and 9.
    return c;
}

__attribute__((target("avx2"))) int BlendColumnsWide(const std::uint16_t* t, const int* columns,
                                                     const Lanes8* weights, int n, std::uint8_t* o) {
    // Packing works within each 128-bit half and leaves the pixels as 0 0 2 2 1 1 3 3, each one
    // twice. This order brings 0 1 2 3 into the low half, the only part stored.
    const __m256i order = _mm256_setr_epi32(0, 4, 2, 6, 1, 5, 3, 7);
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        __m256i pairs[2];
        for (int k = 0; k < 2; ++k) {
            const int at = x + 2 * k;
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 4 * columns[at]));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 4 * columns[at + 1]));
            __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(a), b, 1);
            v = _mm256_mullo_epi16(v, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + at)));
            // Each pixel's own channels plus its neighbour's, weighed: the halves of each 128 bits added.
            v = _mm256_add_epi16(v, _mm256_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 3, 2)));
            pairs[k] = _mm256_srli_epi16(v, 7);
        }
        const __m256i packed = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(pairs[0], pairs[1]), order);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 4 * x), _mm256_castsi256_si128(packed));
    }
    return x;
}

// Must be true before a wide function is called, as their AVX2 instructions fault on a processor
// without them. The processor is asked once.
bool HasWideVectors() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#else
// Without x86-64 these report no pixels done, so the portable passes would start at 0.
int BlendRowsWide(const std::uint8_t*, const std::uint8_t*, std::uint16_t, std::uint16_t, int,
                  std::uint16_t*) {
    return 0;
}
int BlendColumnsWide(const std::uint16_t*, const int*, const Lanes8*, int, std::uint8_t*) {
    return 0;
}
bool HasWideVectors() {
    return false;
}
#endif
}  // namespace

void StretchLinear(const SDL_Surface* image, const PixelRect& source, const PixelRect& target,
                   const PixelRect& part, SDL_Surface* out, int outOriginX, int outOriginY, bool portable) {
    // Besides skipping empty work, this keeps SampleAt from dividing by a zero target size.
    if (part.w <= 0 || part.h <= 0 || source.w <= 0 || source.h <= 0 || target.w <= 0 || target.h <= 0)
        return;
    const bool wide = !portable && HasWideVectors();
    // Per column: its first source pixel (from the first one used) and the weights of it and
    // the next, in lanes.
    thread_local std::vector<int> columns;
    // One set of buffers per thread, so stretches running at the same time do not share them, and
    // their memory is reused by later calls.
    thread_local std::vector<Lanes8> weights;
    thread_local std::vector<std::uint16_t> row;  // one source row range, blended between two rows
    columns.resize(static_cast<std::size_t>(part.w));
    weights.resize(static_cast<std::size_t>(part.w));
    int first = source.w, last = 0;
    for (int x = 0; x < part.w; ++x) {
        // Counted from the corner of target, not of part, so a pixel samples the same place
        // whichever piece it is made in. With target.x = -100 and part.x = 0, the first column is
        // pixel 100 of the target.
        const Sample s = SampleAt(part.x + x - target.x, source.w, target.w);
        const std::uint16_t w = s.weight, k = static_cast<std::uint16_t>(128 - w);
        columns[static_cast<std::size_t>(x)] = s.index;
        weights[static_cast<std::size_t>(x)] = Lanes8{k, k, k, k, w, w, w, w};
        first = std::min(first, s.index);
        last = std::max(last, s.index);
    }
    // The blended row starts at source column first, so the indices are made relative to it.
    for (int& c : columns) c -= first;
    // The pixel after the last one is read too, with weight 0 at the image's edge.
    const int span = std::min(last + 2, source.w) - first;
    // One pixel more than the span, filled below for each row.
    row.resize(static_cast<std::size_t>(4 * (span + 1)));
    const auto* pixels = static_cast<const std::uint8_t*>(image->pixels);
    for (int y = 0; y < part.h; ++y) {
        const Sample s = SampleAt(part.y + y - target.y, source.h, target.h);
        const std::uint8_t* r0 =
            pixels + static_cast<std::ptrdiff_t>(source.y + s.index) * image->pitch + 4 * (source.x + first);
        // With weight 0 the row below is not needed, and after the last source row there may be
        // none to read.
        const std::uint8_t* r1 = s.weight ? r0 + image->pitch : r0;
        const std::uint16_t down = s.weight, up = static_cast<std::uint16_t>(128 - s.weight);
        std::uint16_t* t = row.data();
        BlendRows(r0, r1, up, down, span, t, wide ? BlendRowsWide(r0, r1, up, down, span, t) : 0);
        // Repeats the last pixel in the spare slot, so that the pair loaded for the last source
        // column ends inside the buffer. Its weight there is 0.
        std::memcpy(t + 4 * span, t + 4 * (span - 1), 4 * sizeof(std::uint16_t));
        auto* o = static_cast<std::uint8_t*>(out->pixels) +
                  static_cast<std::ptrdiff_t>(part.y + y - outOriginY) * out->pitch +
                  4 * (part.x - outOriginX);
        BlendColumns(t, columns.data(), weights.data(), part.w, o,
                     wide ? BlendColumnsWide(t, columns.data(), weights.data(), part.w, o) : 0);
    }
}

}  // namespace engine::sdl

/*
 * Turns rendered text into a signed distance field and serves it as a Shape. The constructor draws
 * the text, copies its alpha into a padded grid, splits the pixels at half alpha, and runs
 * DistanceTo once for each side to get distances inside and outside the ink. Place wraps the field
 * in a function that maps a design point to render pixels, reads it through SampleDistance and
 * scales the result back. The size is stored last, so a mask that failed at any step stays
 * invalid.
 */
#include "art/GlyphMask.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace art {
namespace {

// Blank margin in render pixels on each side of the text, so that outlines and soft edges near the
// ink read measured distances instead of the estimate SampleDistance makes beyond the grid.
constexpr int kPad = 48;
// Marks a pixel without a seed. It is finite because two such values get subtracted in
// Transform1D, where real infinities would give NaN.
constexpr double kInf = 1e20;

// Squared distance transform of one line (Felzenszwalb and Huttenlocher).
void Transform1D(const double* f, double* d, int n, std::vector<int>& v, std::vector<double>& z) {
    // Each sample q stands for a parabola (x - q)^2 + f[q], and the result is the lowest of them
    // at each x. v[k] is the sample owning the k-th piece of that lower envelope, which spans z[k]
    // to z[k + 1].
    v.assign(n, 0);
    z.assign(n + 1, 0.0);
    int k = 0;
    z[0] = -kInf;
    z[1] = kInf;
    auto meet = [&](int q, int p) {
        // The x where the parabolas of q and p cross: with p = 0, q = 4 and both f zero it is 16 /
        // 8 = 2, and f[q] = 8 moves it to 24 / 8 = 3.
        return ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * (q - p));
    };
    for (int q = 1; q < n; ++q) {
        double s = meet(q, v[k]);
        // A crossing at or before the start of the top piece means the new parabola hides that
        // piece, so it is dropped. The divisor in meet is at least 2, which keeps s above z[0] =
        // -kInf, so k cannot fall below 0.
        while (s <= z[k]) {
            --k;
            s = meet(q, v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = kInf;
    }
    k = 0;
    // q only rises, so k only moves forward and the whole pass takes linear time.
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q) ++k;
        double dq = q - v[k];
        d[q] = dq * dq + f[v[k]];
    }
}

// Distance from each pixel to the nearest pixel where `seed` is true.
std::vector<float> DistanceTo(const std::vector<bool>& seed, int w, int h) {
    // Squared distances split by axis: the column pass leaves the squared vertical distance in g,
    // and the row pass adds the horizontal part. The root is taken once, at the end.
    std::vector<double> g(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < g.size(); ++i) g[i] = seed[i] ? 0.0 : kInf;
    std::vector<int> v;
    std::vector<double> z;
    // Both passes share these buffers, hence the longer side. The output is separate from the
    // input because Transform1D still reads earlier samples of f while it writes d.
    std::vector<double> in(std::max(w, h)), out(std::max(w, h));
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) in[y] = g[static_cast<std::size_t>(y) * w + x];
        Transform1D(in.data(), out.data(), h, v, z);
        for (int y = 0; y < h; ++y) g[static_cast<std::size_t>(y) * w + x] = out[y];
    }
    std::vector<float> result(g.size());
    for (int y = 0; y < h; ++y) {
        Transform1D(&g[static_cast<std::size_t>(y) * w], out.data(), w, v, z);
        for (int x = 0; x < w; ++x)
            result[static_cast<std::size_t>(y) * w + x] = static_cast<float>(std::sqrt(out[x]));
    }
    return result;
}

}  // namespace

GlyphMask::GlyphMask(const std::string& fontPath, const std::string& text, int renderPixels) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
        error_ = TTF_GetError();
        return;
    }
    TTF_Font* font = TTF_OpenFont(fontPath.c_str(), renderPixels);
    if (!font) {
        error_ = TTF_GetError();
        return;
    }
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    TTF_CloseFont(font);
    if (!rendered) {
        error_ = TTF_GetError();
        return;
    }
    // RGBA32 means bytes in the order r, g, b, a on any platform, so alpha is byte 3 of each pixel
    // below.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!argb) {
        error_ = SDL_GetError();
        return;
    }
    int w = argb->w + 2 * kPad, h = argb->h + 2 * kPad;
    std::vector<float> alpha(static_cast<std::size_t>(w) * h, 0.0f);
    SDL_LockSurface(argb);
    // Starts as an inverted box; maxX still at -1 after the scan means that no pixel reached half
    // alpha, as with a text of spaces.
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < argb->h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch;
        for (int x = 0; x < argb->w; ++x) {
            float a = row[x * 4 + 3] / 255.0f;
            alpha[static_cast<std::size_t>(y + kPad) * w + x + kPad] = a;
            // The same threshold decides `inside` below, so the ink box and the zero contour
            // agree: alpha 128 counts as ink, 127 does not.
            if (a >= 0.5f) {
                minX = std::min(minX, x + kPad);
                maxX = std::max(maxX, x + kPad);
                minY = std::min(minY, y + kPad);
                maxY = std::max(maxY, y + kPad);
            }
        }
    }
    SDL_UnlockSurface(argb);
    SDL_FreeSurface(argb);
    if (maxX < 0) {
        error_ = "text has no ink";
        return;
    }
    std::vector<bool> inside(alpha.size()), outside(alpha.size());
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        inside[i] = alpha[i] >= 0.5f;
        outside[i] = !inside[i];
    }
    // Both sets have at least one seed: the ink test above ensures an inside pixel, and the
    // padding supplies outside ones.
    std::vector<float> toInside = DistanceTo(inside, w, h);
    std::vector<float> toOutside = DistanceTo(outside, w, h);
    field_.resize(alpha.size());
    // An ink pixel beside a blank one gets -(1 - 0.5) = -0.5 and the blank one 0.5, so
    // interpolating midway gives 0.
    for (std::size_t i = 0; i < alpha.size(); ++i) {
        // Half a pixel puts the zero crossing on the edge between the two pixel sets.
        field_[i] = inside[i] ? -(toOutside[i] - 0.5f) : (toInside[i] - 0.5f);
    }
    width_ = w;
    height_ = h;
    inkX_ = static_cast<float>(minX);
    inkY_ = static_cast<float>(minY);
    inkW_ = static_cast<float>(maxX - minX + 1);
    inkH_ = static_cast<float>(maxY - minY + 1);
}

float GlyphMask::Aspect() const {
    return inkH_ > 0 ? inkW_ / inkH_ : 1.0f;
}

float GlyphMask::SampleDistance(float x, float y) const {
    // Pixel centres sit at integer + 0.5.
    float fx = x - 0.5f, fy = y - 0.5f;
    float cx = Clamp(fx, 0.0f, static_cast<float>(width_ - 1));
    float cy = Clamp(fy, 0.0f, static_cast<float>(height_ - 1));
    // Stopping at width_ - 2 keeps ix + 1 inside the field; on the last column tx becomes 1
    // instead.
    int ix = std::min(static_cast<int>(cx), width_ - 2);
    int iy = std::min(static_cast<int>(cy), height_ - 2);
    float tx = cx - ix, ty = cy - iy;
    auto f = [&](int px, int py) { return field_[static_cast<std::size_t>(py) * width_ + px]; };
    float d = Mix(Mix(f(ix, iy), f(ix + 1, iy), tx), Mix(f(ix, iy + 1), f(ix + 1, iy + 1), tx), ty);
    // Beyond the padded field the text is at least this far away.
    return d + Length(Vec2{fx - cx, fy - cy});
}

Shape GlyphMask::Place(Vec2 centre, float inkHeight, float radians) const {
    if (!Valid()) return {};
    // Ink 96 pixels tall placed at height 24 gives 0.25.
    float scale = inkHeight / inkH_;  // design units per render pixel
    float cs = std::cos(radians), sn = std::sin(radians);
    float midX = inkX_ + inkW_ * 0.5f, midY = inkY_ + inkH_ * 0.5f;
    // Half the diagonal of the ink box as radius holds the text at any rotation.
    Rect bounds = Rect::Around(centre, 0.5f * Length(Vec2{inkW_, inkH_}) * scale);
    return Shape(
        [this, centre, scale, cs, sn, midX, midY](Vec2 p) {
            Vec2 d = p - centre;
            // Turns the offset back by `radians`, into the text's own axes.
            Vec2 q{d.x * cs + d.y * sn, -d.x * sn + d.y * cs};
            // y is subtracted because field rows run downwards while design y runs upwards. The
            // final factor turns render pixels into design units.
            return SampleDistance(midX + q.x / scale, midY - q.y / scale) * scale;
        },
        bounds);
}

}  // namespace art

#include "engine/sdl/CopyClip.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

namespace {

struct Axis {
    int src0, srcN, span0, spanN, dst0, dstN;
};

// One axis: the destination [d0, d0 + dn) cut to [0, out), and the whole source pixels of
// [s0, s0 + sn) that cover what is left, with where they land.
bool ClipAxis(int s0, int sn, int d0, int dn, int out, Axis& r) {
    const int lo = std::max(d0, 0), hi = std::min(d0 + dn, out);
    if (hi <= lo || sn <= 0) return false;
    r.dst0 = lo;
    r.dstN = hi - lo;
    if (lo == d0 && hi == d0 + dn) {  // nothing cut: exactly what SDL would have drawn
        r = {s0, sn, d0, dn, d0, dn};
        return true;
    }
    const double k = static_cast<double>(sn) / dn;
    int a = static_cast<int>(std::floor(s0 + (lo - d0) * k + 1e-9));
    int b = static_cast<int>(std::ceil(s0 + (hi - d0) * k - 1e-9));
    a = std::clamp(a, s0, s0 + sn - 1);
    b = std::clamp(b, a + 1, s0 + sn);
    r.src0 = a;
    r.srcN = b - a;
    const double q = static_cast<double>(dn) / sn;
    const int first = std::min(lo, d0 + static_cast<int>(std::lround((a - s0) * q)));
    const int last = std::max(hi, d0 + static_cast<int>(std::lround((b - s0) * q)));
    r.span0 = first;
    r.spanN = last - first;
    return true;
}

}  // namespace

std::optional<ClippedCopy> ClipCopy(const Rect& source, const Rect& target, int outputWidth,
                                    int outputHeight) {
    // The whole pixels SDL itself takes from the rectangles.
    const int sx = static_cast<int>(std::lround(source.x)), sy = static_cast<int>(std::lround(source.y));
    const int sw = static_cast<int>(std::lround(source.width)),
              sh = static_cast<int>(std::lround(source.height));
    const int dx = static_cast<int>(target.x), dy = static_cast<int>(target.y);
    const int dw = static_cast<int>(target.width), dh = static_cast<int>(target.height);
    if (dw <= 0 || dh <= 0) return std::nullopt;
    Axis x, y;
    if (!ClipAxis(sx, sw, dx, dw, outputWidth, x) || !ClipAxis(sy, sh, dy, dh, outputHeight, y))
        return std::nullopt;
    ClippedCopy c;
    c.source = {x.src0, y.src0, x.srcN, y.srcN};
    c.span = {x.span0, y.span0, x.spanN, y.spanN};
    c.target = {x.dst0, y.dst0, x.dstN, y.dstN};
    const float kx = source.width > 0 ? target.width / source.width : 0;
    const float ky = source.height > 0 ? target.height / source.height : 0;
    c.exact = {target.x + (static_cast<float>(c.source.x) - source.x) * kx,
               target.y + (static_cast<float>(c.source.y) - source.y) * ky,
               static_cast<float>(c.source.w) * kx, static_cast<float>(c.source.h) * ky};
    return c;
}

}  // namespace engine::sdl

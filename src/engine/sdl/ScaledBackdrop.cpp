#include "engine/sdl/ScaledBackdrop.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/sdl/LinearStretch.h"

namespace engine::sdl {

namespace {
// Below this many pixels handing half to the helper thread gains little.
constexpr int kTwoThreads = 256 * 256;

PixelRect Intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return x1 > x0 && y1 > y0 ? PixelRect{x0, y0, x1 - x0, y1 - y0} : PixelRect{};
}
}  // namespace

bool ScaledBackdrop::Draw(SDL_Surface* image, const PixelRect& source, const PixelRect& target,
                          int outputWidth, int outputHeight, std::unique_ptr<StretchHelper>& helper) {
    const PixelRect shown = Intersect(target, {0, 0, outputWidth, outputHeight});
    if (!image || shown.w <= 0) return false;
    bool kept = false;
    SDL_Surface* to = scratch_.Keep(shown, kept);
    if (!to) {
        image_ = nullptr;
        return false;
    }
    // What was kept, moved to where it now shows: the same copy, only placed elsewhere.
    PixelRect reuse{};
    if (kept && image_ == image && source_ == source && target_.w == target.w && target_.h == target.h) {
        const int dx = target.x - target_.x, dy = target.y - target_.y;
        reuse = Intersect(shown, {shown_.x + dx, shown_.y + dy, shown_.w, shown_.h});
        if (reuse.w > 0 && !(dx == 0 && dy == 0 && shown == shown_)) {
            // Rows move within one buffer: in the order that never overwrites a row still to be read.
            auto* pixels = static_cast<std::uint8_t*>(to->pixels);
            const int from0 = (reuse.y - dy) - shown_.y, into0 = reuse.y - shown.y;
            const int fromX = (reuse.x - dx) - shown_.x, intoX = reuse.x - shown.x;
            for (int i = 0; i < reuse.h; ++i) {
                const int r = into0 > from0 ? reuse.h - 1 - i : i;
                std::memmove(pixels + static_cast<std::ptrdiff_t>(into0 + r) * to->pitch + 4 * intoX,
                             pixels + static_cast<std::ptrdiff_t>(from0 + r) * to->pitch + 4 * fromX,
                             static_cast<std::size_t>(4 * reuse.w));
            }
        }
    }
    // The rest is scaled: above and below what was kept, then beside it.
    SDL_LockSurface(image);
    auto make = [&](const PixelRect& part) {
        if (part.w > 0 && part.h > 0) StretchLinear(image, source, target, part, to, shown.x, shown.y);
    };
    if (reuse.w <= 0 && shown.w * shown.h >= kTwoThreads) {
        // Made whole (the zoom changed): the lower half on the helper thread meanwhile.
        if (!helper) helper = std::make_unique<StretchHelper>();
        const int top = shown.h / 2;
        helper->Start(image, source, target, {shown.x, shown.y + top, shown.w, shown.h - top}, to, shown.x,
                      shown.y);
        make({shown.x, shown.y, shown.w, top});
        helper->Wait();
    } else if (reuse.w <= 0) {
        make(shown);
    } else {
        make({shown.x, shown.y, shown.w, reuse.y - shown.y});
        make({shown.x, reuse.y + reuse.h, shown.w, shown.y + shown.h - reuse.y - reuse.h});
        make({shown.x, reuse.y, reuse.x - shown.x, reuse.h});
        make({reuse.x + reuse.w, reuse.y, shown.x + shown.w - reuse.x - reuse.w, reuse.h});
    }
    SDL_UnlockSurface(image);
    image_ = image;
    source_ = source;
    target_ = target;
    shown_ = shown;
    scratch_.Draw({1, 1, 1, 1});
    return true;
}

}  // namespace engine::sdl

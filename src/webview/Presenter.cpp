#include "webview/Presenter.h"

#include <algorithm>
#include <cmath>

namespace webview {

namespace {

// Smooth start and end, so the slide neither jumps nor stops dead.
double Ease(double p) {
    return p * p * (3.0 - 2.0 * p);
}

}  // namespace

void Presenter::Show(const Transition& transition) {
    if (direction_ == 0 && progress_ >= 1.0) return;
    Start(transition, +1);
}

void Presenter::Hide(const Transition& transition) {
    if (direction_ == 0 && progress_ <= 0.0) return;
    Start(transition, -1);
}

void Presenter::Start(const Transition& transition, int direction) {
    transition_ = transition;
    if (transition.IsImmediate()) {
        progress_ = direction > 0 ? 1.0 : 0.0;
        direction_ = 0;
        return;
    }
    // A reversal mid-way carries on from where the view is now.
    direction_ = direction;
}

void Presenter::Advance(double seconds) {
    if (direction_ == 0 || !(seconds > 0.0)) return;
    progress_ = std::clamp(progress_ + direction_ * seconds / transition_.duration, 0.0, 1.0);
    // Frame times rarely add up exactly: 24 frames of 1/60 s end a 0.4 s slide.
    constexpr double kEpsilon = 1e-9;
    if (progress_ > 1.0 - kEpsilon) progress_ = 1.0;
    if (progress_ < kEpsilon) progress_ = 0.0;
    if ((direction_ > 0 && progress_ >= 1.0) || (direction_ < 0 && progress_ <= 0.0)) direction_ = 0;
}

Visibility Presenter::State() const {
    if (direction_ > 0) return Visibility::Showing;
    if (direction_ < 0) return Visibility::Hiding;
    return progress_ >= 1.0 ? Visibility::Shown : Visibility::Hidden;
}

Rect Presenter::Place(const Rect& hostSize, const Rect& frame) const {
    // Distance that takes the frame just past the edge, out of the host area.
    int dx = 0;
    int dy = 0;
    switch (transition_.edge) {
        case Edge::None:
            break;
        case Edge::Top:
            dy = -(frame.y + frame.height);
            break;
        case Edge::Bottom:
            dy = hostSize.height - frame.y;
            break;
        case Edge::Left:
            dx = -(frame.x + frame.width);
            break;
        case Edge::Right:
            dx = hostSize.width - frame.x;
            break;
    }
    const double away = 1.0 - Ease(progress_);
    Rect placed = frame;
    placed.x += static_cast<int>(std::lround(dx * away));
    placed.y += static_cast<int>(std::lround(dy * away));
    return placed;
}

double Presenter::Opacity() const {
    return transition_.fade ? Ease(progress_) : 1.0;
}

}  // namespace webview

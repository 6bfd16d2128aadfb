#pragma once

#include "webview/Rect.h"
#include "webview/Transition.h"

namespace webview {

enum class Visibility { Hidden, Showing, Shown, Hiding };

// The show/hide state of a view and where a transition has got to. Time moves
// only through Advance(), so a transition is exactly as far along as the frames
// that have been run.
class Presenter {
public:
    void Show(const Transition& transition);
    void Hide(const Transition& transition);
    void Advance(double seconds);

    Visibility State() const;
    // 0 = fully hidden, 1 = fully in place.
    double Progress() const { return progress_; }

    // Where the view sits now, in the host area's coordinates: the frame,
    // pushed towards the transition's edge while it is on its way.
    Rect Place(const Rect& hostSize, const Rect& frame) const;
    // 1 unless the running or last transition fades.
    double Opacity() const;

private:
    void Start(const Transition& transition, int direction);

    Transition transition_{};
    double progress_ = 0.0;
    int direction_ = 0;  // +1 showing, -1 hiding, 0 at rest
};

}  // namespace webview

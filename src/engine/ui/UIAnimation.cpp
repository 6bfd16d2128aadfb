/*
 * Drives one element between hidden and shown by stepping a linear progress and easing it into
 * scale, position and alpha. Bind comes first, since Show and Hide do nothing without a root; they
 * choose the direction, Step advances it, and Apply writes the pose for the current state. The
 * poses are computed from a rest pose captured once, so repeated transitions do not drift.
 */
#include "engine/ui/UIAnimation.h"

#include <algorithm>

#include "engine/Archive.h"
#include "engine/SceneObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine::ui {

namespace {
// Fast start, soft landing; the hide runs the same curve backwards.
float Ease(float p) {
    // Cubic ease-out: p = 0.5 gives q = 0.5 and 1 - 0.125 = 0.875, so most of the way is covered
    // in the first half.
    float q = 1 - p;
    return 1 - q * q * q;
}
}  // namespace

void UIAnimation::Serialize(Archive& a) {
    a.Field("duration", duration);
    a.Field("fade", fade);
    a.Field("scaleFrom", scaleFrom);
    a.Field("moveFrom", moveFrom);
}

void UIAnimator::Bind(SceneObject& root, SceneObject* container) {
    root_ = &root;
    container_ = container ? container : &root;
    state_ = root.IsActive() ? State::Visible : State::Hidden;
    progress_ = state_ == State::Visible ? 1.f : 0.f;
}

void UIAnimator::Capture() {
    if (captured_ || !root_) return;
    // The rest pose is read once, before the first transition moves anything.
    restScale_ = container_->transform().localScale();
    restPosition_ = container_->transform().localPosition();
    group_ = root_->Get<CanvasGroup>();
    // The group is added on demand, so scenes need not author one.
    if (!group_) group_ = root_->AddComponent<CanvasGroup>();
    captured_ = true;
}

void UIAnimator::Show(const UIAnimation& animation, bool instant) {
    if (!root_) return;
    Capture();
    current_ = animation;
    // Only a hidden element starts from 0. Reversing a hide at progress 0.4 carries on from 0.4,
    // without a jump.
    if (state_ == State::Hidden) progress_ = 0;
    state_ = State::Showing;
    if (instant || animation.duration <= 0) progress_ = 1;
    // The starting pose is written before activation, so the element never appears at rest for a
    // moment first. The state is already Showing, which makes Activated ignore a call arriving
    // from SetActive.
    Apply();
    root_->SetActive(true);
    if (progress_ >= 1) state_ = State::Visible;
}

void UIAnimator::Hide(const UIAnimation& animation, bool instant) {
    if (!root_ || state_ == State::Hidden) return;
    Capture();
    current_ = animation;
    state_ = State::Hiding;
    // An element under an inactive parent is not on screen, so its hide ends at once.
    if (instant || animation.duration <= 0 || !root_->IsActiveInScene()) progress_ = 0;
    if (progress_ <= 0) {
        // Hidden is set before SetActive, so a Deactivated call coming back from it returns early.
        state_ = State::Hidden;
        progress_ = 0;
        Apply();
        root_->SetActive(false);
        return;
    }
    Apply();
}

UIAnimator::Change UIAnimator::Step(float seconds) {
    if (state_ != State::Showing && state_ != State::Hiding) return Change::None;
    // A zero duration gives a rate of 1, which finishes in a single step.
    float rate = current_.duration > 0 ? seconds / current_.duration : 1.f;
    if (state_ == State::Showing) {
        progress_ = std::min(1.f, progress_ + rate);
        Apply();
        if (progress_ < 1) return Change::None;
        state_ = State::Visible;
        return Change::Shown;
    }
    progress_ = std::max(0.f, progress_ - rate);
    if (progress_ > 0) {
        Apply();
        return Change::None;
    }
    state_ = State::Hidden;
    Apply();
    root_->SetActive(false);
    return Change::Hidden;
}

void UIAnimator::Activated() {
    if (state_ != State::Hidden) return;
    state_ = State::Visible;
    progress_ = 1;
    Apply();
}

void UIAnimator::Deactivated() {
    if (state_ == State::Hidden) return;
    state_ = State::Hidden;
    progress_ = 0;
    Apply();
}

void UIAnimator::Apply() {
    if (!captured_) return;
    // Hidden and shown both leave the rest pose in place, so an element switched on directly
    // (SetActive) looks as authored.
    bool moving = state_ == State::Showing || state_ == State::Hiding;
    float e = moving ? Ease(progress_) : 1.f;
    Transform& t = container_->transform();
    // With scaleFrom 0.8 and e = 0.875 the factor is 0.8 + 0.2 * 0.875 = 0.975; at e = 1 it is
    // exactly 1.
    float s = current_.scaleFrom + (1 - current_.scaleFrom) * e;
    t.SetLocalScale({restScale_.x * s, restScale_.y * s, restScale_.z});
    float away = 1 - e;
    t.SetLocalPosition({restPosition_.x + current_.moveFrom.x * away,
                        restPosition_.y + current_.moveFrom.y * away, restPosition_.z});
    if (group_) {
        group_->SetAlpha(current_.fade ? e : 1.f);
        // Nothing is pressed on an element on its way out.
        group_->SetInteractable(state_ != State::Hiding);
    }
}

}  // namespace engine::ui

/*
 * Derives a control's look from its interactable flag and the pointer, and fades the target
 * graphic's tint towards it. Update compares the current state with shown_; on a change ApplyTint
 * sets the two ends of a fade, which Update then advances. Without a target the state is still
 * tracked, but no tint is written.
 */
#include "engine/ui/Selectable.h"

#include "engine/Archive.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

namespace {
Color Scaled(Color c, float m) {
    return {c.r * m, c.g * m, c.b * m, c.a * m};
}
}  // namespace

void ColorBlock::Serialize(Archive& a) {
    a.Field("normalColor", normalColor);
    a.Field("highlightedColor", highlightedColor);
    a.Field("pressedColor", pressedColor);
    a.Field("disabledColor", disabledColor);
    a.Field("colorMultiplier", colorMultiplier);
    a.Field("fadeDuration", fadeDuration);
}

bool Selectable::IsInteractable() const {
    return interactable_ && CanvasGroup::Combined(sceneObject()).interactable;
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    // Disabled wins over any pointer state. Pressed also needs the pointer to be over the control,
    // so sliding off while holding shows Normal.
    if (!IsInteractable()) return SelectionState::Disabled;
    bool over = EventSystem::IsPointerOver(this);
    if (over && EventSystem::IsPressing(this)) return SelectionState::Pressed;
    if (over) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::OnCreate() {
    if (!target_) target_ = Get<Graphic>();
}

void Selectable::OnEnabled() {
    shown_ = currentSelectionState();
    ApplyTint(true);
}

void Selectable::OnDisabled() {
    EventSystem::Forget(this);
    // The graphic can stay visible without this component, so it gets a neutral tint back.
    if (target_) target_->SetTint(Color::white());
}

void Selectable::Update() {
    // Tried again here because the Graphic may have been added after OnCreate.
    if (!target_) target_ = Get<Graphic>();
    SelectionState s = currentSelectionState();
    if (s != shown_) {
        shown_ = s;
        ApplyTint(false);
    }
    if (!target_) return;
    // With a fade of 0.1 s and frames of 0.03 s, four frames fade and the fifth sets tintTo_
    // exactly.
    if (tintTime_ < colors_.fadeDuration) {
        tintTime_ += Time::unscaledFrameTime();
        float t = colors_.fadeDuration > 0 ? tintTime_ / colors_.fadeDuration : 1;
        target_->SetTint(Color::Lerp(tintFrom_, tintTo_, t));
    } else {
        target_->SetTint(tintTo_);
    }
}

void Selectable::ApplyTint(bool instant) {
    Color c = colors_.normalColor;
    switch (shown_) {
        case SelectionState::Normal:
            c = colors_.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors_.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors_.pressedColor;
            break;
        case SelectionState::Disabled:
            c = colors_.disabledColor;
            break;
    }
    // Computed only here, so colours given to SetColors show at the next state change or enable.
    tintTo_ = Scaled(c, colors_.colorMultiplier);
    // Starting from the present tint avoids a jump when a fade is interrupted halfway.
    tintFrom_ = target_ ? target_->tint() : tintTo_;
    // An instant change marks the fade as finished, so Update won't replay it.
    tintTime_ = instant ? colors_.fadeDuration : 0;
    if (instant && target_) target_->SetTint(tintTo_);
}

void Selectable::Serialize(Archive& a) {
    a.Field("interactable", interactable_);
    a.Field("targetGraphic", target_);
    a.Field("colors", colors_);
}

}  // namespace engine::ui

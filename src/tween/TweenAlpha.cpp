/*
 * Carries the float that TweenValue animates into the alpha of the visuals found in OnCreate.
 * Update writes it on playing frames after the delay; Completed writes it once more, because a run
 * that has just ended no longer passes Update's test.
 */
#include "tween/TweenAlpha.h"

#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace Velloran::Bastrow {

namespace {

template <class T>
void SetAlpha(T& target, float v) {
    engine::Color c = target.color();
    c.a = v;
    target.SetColor(c);
}

}  // namespace

void TweenAlpha::OnCreate() {
    isPlaying = false;
    imageAlpha = Get<engine::ui::Image>();
    rawImageAlpha = Get<engine::ui::RawImage>();
    canvasAlpha = Get<engine::ui::CanvasGroup>();
    textAlpha = Get<engine::ui::Text>();
    renderAlpha = nullptr;
    if (!imageAlpha && !canvasAlpha && !textAlpha) renderAlpha = Get<engine::Renderer>();
}

void TweenAlpha::Completed() {
    TweenValue::Completed();
    WriteOpacity(value);
}

void TweenAlpha::Update() {
    TweenValue::Update();
    if (isPlaying && delayOver) WriteOpacity(value);
}

// A canvas group takes the place of the image and raw image writes, but a text label is still
// written beside it.
void TweenAlpha::WriteOpacity(float v) {
    if (canvasAlpha) canvasAlpha->SetAlpha(v);
    if (imageAlpha && !canvasAlpha) SetAlpha(*imageAlpha, v);
    if (rawImageAlpha && !canvasAlpha) SetAlpha(*rawImageAlpha, v);
    if (textAlpha) SetAlpha(*textAlpha, v);
    if (renderAlpha) SetAlpha(renderAlpha->material(), v);
}

}  // namespace Velloran::Bastrow

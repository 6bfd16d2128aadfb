/*
 * Blends startingColor into endColor and pushes the result to the image, material and text found
 * in OnCreate; an object may carry several, and each one found gets the same colour. Completed
 * only stores endColor in colorResults; the targets are written in Update alone.
 */
#include "tween/TweenColor.h"

#include <utility>

#include "engine/Archive.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Velloran::Bastrow {

void TweenColor::Serialize(engine::Archive& a) {
    TweenBase::Serialize(a);
    a.Field("startingColor", startingColor);
    a.Field("endColor", endColor);
}

void TweenColor::OnCreate() {
    isPlaying = false;
    imageColor = Get<engine::ui::Image>();
    textColor = Get<engine::ui::Text>();
    engine::Renderer* renderer = Get<engine::Renderer>();
    materialColor = renderer ? &renderer->material() : nullptr;
}

void TweenColor::Begin() {
    if (isPlaying && myTweenType == playStyles::SingleAndSwitch) MirrorRun();
    isPlaying = true;
}

// Called halfway through a 0.4 s run with no delay and the default curve, the next frame goes on
// from about 0.2 s, so the colour jumps to near the middle of c1 and c2.
void TweenColor::Begin(engine::Color c1, engine::Color c2) {
    startingColor = c1;
    endColor = c2;
    isPlaying = true;
}

void TweenColor::SwitchTargets() {
    std::swap(startingColor, endColor);
}

void TweenColor::Completed() {
    TweenBase::Completed();
    colorResults = endColor;
}

void TweenColor::Update() {
    const float t = AdvanceClock();
    if (isPlaying && delayOver) colorResults = engine::Color::Lerp(startingColor, endColor, CurveFactor(t));
    // Only while playing: the frame that ends a run leaves the targets one frame behind.
    if (!isPlaying || !(delayOver || delay == 0)) return;
    if (imageColor) imageColor->SetColor(colorResults);
    if (materialColor) materialColor->SetColor(colorResults);
    if (textColor) textColor->SetColor(colorResults);
}

}  // namespace Velloran::Bastrow

#pragma once
// Tweens a float and writes it as the opacity of whatever visual its object carries: a UI
// image, raw image, canvas group or text label, or a world renderer's material.
#include "tween/TweenValue.h"

namespace engine {
class Renderer;
}
namespace engine::ui {
class CanvasGroup;
class Image;
class RawImage;
class Text;
}  // namespace engine::ui

namespace Velloran::Bastrow {

class TweenAlpha : public TweenValue {
public:
    // Targets, looked up on the tween's own object at creation.
    engine::ui::Image* imageAlpha = nullptr;
    engine::ui::RawImage* rawImageAlpha = nullptr;
    // Fades a whole group of UI elements; an image or raw image under it keeps its own alpha.
    engine::ui::CanvasGroup* canvasAlpha = nullptr;
    engine::ui::Text* textAlpha = nullptr;
    // Only when the object has no image, canvas group or text.
    engine::Renderer* renderAlpha = nullptr;

    void OnCreate() override;
    void Completed() override;
    void Update() override;

private:
    void WriteOpacity(float v);
};

}  // namespace Velloran::Bastrow

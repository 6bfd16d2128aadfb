#pragma once
// Tweens a whole colour and writes it to a UI image, a UI text label or a renderer's material.
#include "engine/Math.h"
#include "tween/TweenBase.h"

namespace engine {
class Material;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace Velloran::Bastrow {

class TweenColor : public TweenBase {
public:
    // Scene settings. The defaults carry an alpha of 255; scenes set their own colours.
    engine::Color startingColor{0, 0, 0, 255};
    engine::Color endColor{0, 0, 0, 255};
    // Current colour.
    engine::Color colorResults{0, 0, 0, 255};

    // Targets, found on the tween's own object at creation.
    engine::ui::Image* imageColor = nullptr;
    engine::ui::Text* textColor = nullptr;
    // The material of the object's renderer.
    engine::Material* materialColor = nullptr;

    void Serialize(engine::Archive& a) override;

    void OnCreate() override;
    // A playing SingleAndSwitch run reverses where it is; any other playing run goes on.
    void Begin() override;
    // Plays from c1 to c2; the clock is not touched.
    void Begin(engine::Color c1, engine::Color c2);
    void SwitchTargets() override;
    void Completed() override;
    void Update() override;

    engine::Color getColorResults() const { return colorResults; }
};

}  // namespace Velloran::Bastrow

#pragma once
// Base of the interactive elements: an interactable flag (combined with the canvas groups
// above) and a colour tint on its target graphic for the normal, highlighted (pointer over),
// pressed and disabled looks.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {
class Archive;
}

namespace engine::ui {

class Graphic;

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;  // seconds of unscaled time
    void Serialize(Archive& a);
};

class Selectable : public Component {
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

    bool interactable() const { return interactable_; }
    void SetInteractable(bool v) { interactable_ = v; }
    // Own flag and every canvas group above.
    bool IsInteractable() const;
    Graphic* targetGraphic() const { return target_; }
    void SetTargetGraphic(Graphic* g) { target_ = g; }
    const ColorBlock& colors() const { return colors_; }
    void SetColors(const ColorBlock& c) { colors_ = c; }
    SelectionState currentSelectionState() const;

    void OnCreate() override;  // target graphic: the object's own Graphic when none is set
    void OnEnabled() override;
    void OnDisabled() override;
    void Update() override;  // the tint follows the state
    void Serialize(Archive& a) override;

private:
    void ApplyTint(bool instant);
    Graphic* target_ = nullptr;
    ColorBlock colors_;
    Color tintFrom_ = Color::white();
    Color tintTo_ = Color::white();
    float tintTime_ = 0;
    SelectionState shown_ = SelectionState::Normal;
    bool interactable_ = true;
};

}  // namespace engine::ui

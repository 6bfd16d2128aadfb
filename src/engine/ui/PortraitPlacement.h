#pragma once
// A second placement of its object's RectTransform, used while the screen is taller than wide;
// the placement the object was made with serves every other screen. A menu laid out for a wide
// window moves a few boxes out of each other's way this way instead of keeping a second menu.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine::ui {

class RectTransform;

class PortraitPlacement : public Component {
public:
    // Scene settings: the portrait placement.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100, 100};
    Vector2 anchoredPosition{0, 0};

    // Puts the box where a screen of this size wants it.
    void Apply(int screenWidth, int screenHeight);
    bool portrait() const { return portrait_; }

    void Serialize(Archive& a) override;
    void Start() override;
    void OnEnabled() override;
    void Update() override;

private:
    struct Placement {
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    };
    static Placement Read(const RectTransform& rt);
    static void Write(RectTransform& rt, const Placement& p);

    bool remembered_ = false;
    bool portrait_ = false;
    Placement landscape_{};
};

}  // namespace engine::ui

/*
 * Shared behaviour of drawn elements: finding their box, mixing their colour and saving their
 * settings.
 */
#include "engine/ui/Graphic.h"

#include "engine/Archive.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

RectTransform* Graphic::rectTransform() const {
    return Get<RectTransform>();
}

Color Graphic::DrawColor(float alpha) const {
    return {color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a * alpha};
}

void Graphic::Serialize(Archive& a) {
    // The tint is not saved; it is a passing state set from outside.
    a.Field("color", color_);
    a.Field("raycastTarget", raycastTarget_);
}

}  // namespace engine::ui

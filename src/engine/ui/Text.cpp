/*
 * Turns a text label into one draw item per frame pass and tells the asset preparer which font,
 * style and pixel size it needs. Both paths multiply fontSize_ by a canvas scale, Collect with the
 * scale it is handed and PrepareAssets with one it works out from the topmost canvas.
 */
#include "engine/ui/Text.h"

#include "engine/Archive.h"
#include "engine/render/AssetPreparer.h"
#include "engine/render/RenderList.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

namespace engine::ui {

namespace {
TextAlignment LineAlignment(TextAnchor a) {
    // Relies on the anchors running left, centre, right within each row: value 4 gives 4 % 3 = 1,
    // Center.
    switch (static_cast<int>(a) % 3) {
        case 0:
            return TextAlignment::Left;
        case 1:
            return TextAlignment::Center;
        default:
            return TextAlignment::Right;
    }
}
}  // namespace

void Text::Collect(RenderList& list, const Rect& r, float scale, float alpha) {
    if (text_.empty()) return;
    Color c = DrawColor(alpha);
    float px = static_cast<float>(fontSize_) * scale;
    if (c.a <= 0 || px < 1) return;
    DrawItem& d = list.Add(DrawItem::Kind::Text);
    d.color = c;
    // The item points at this component's strings, so they must stay alive and unchanged until the
    // list is drawn.
    d.text = &text_;
    d.font = &font_;
    d.pixelSize = px;
    d.style = fontStyle_;
    d.anchor = alignment_;
    d.lineAlignment = LineAlignment(alignment_);
    d.wrap = wrap_;
    // Wrapping wins when both flags are set.
    d.ellipsis = ellipsis_ && !wrap_;
    d.box = r;
}

void Text::Serialize(Archive& a) {
    Graphic::Serialize(a);
    a.Field("text", text_);
    a.Field("font", font_);
    a.Field("fontSize", fontSize_);
    a.Field("alignment", alignment_);
    a.Field("fontStyle", fontStyle_);
    a.Field("wrap", wrap_);
    a.Field("ellipsis", ellipsis_);
}

void Text::PrepareAssets(AssetPreparer& preparer) const {
    // At the size the root canvas gives it on this screen; scaled elements reach other sizes.
    const Canvas* root = nullptr;
    // No break here: the last canvas met on the way up is the outermost.
    for (const Transform* t = &transform(); t; t = t->parent())
        if (const Canvas* c = t->sceneObject().Get<Canvas>()) root = c;
    const float scale = root ? root->ScaleFactor(Screen::width(), Screen::height()) : 0;
    preparer.Font(font_, fontStyle_, static_cast<float>(fontSize_) * scale, text_);
}

}  // namespace engine::ui

#pragma once
// A text label laid out inside the element's box. fontSize is in canvas units.
#include <string>

#include "engine/render/TextAnchor.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class Text : public Graphic {
public:
    Text() : Graphic(Color{0.196f, 0.196f, 0.196f, 1}) {}

    const std::string& text() const { return text_; }
    void SetText(std::string t) { text_ = std::move(t); }
    int fontSize() const { return fontSize_; }
    void SetFontSize(int s) { fontSize_ = s; }
    TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a) { alignment_ = a; }
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle s) { fontStyle_ = s; }
    // Wraps lines at the box's width (otherwise lines run past it).
    bool wrap() const { return wrap_; }
    void SetWrap(bool w) { wrap_ = w; }
    // A single line too wide for the box ends in "…" where it is cut (names of any length).
    bool ellipsis() const { return ellipsis_; }
    void SetEllipsis(bool e) { ellipsis_ = e; }
    // A font file under assets/fonts (or a path); empty: the default font.
    const std::string& font() const { return font_; }
    void SetFont(std::string f) { font_ = std::move(f); }

    void Collect(RenderList& list, const Rect& screenRect, float scale, float alpha) override;
    void Serialize(Archive& a) override;
    void PrepareAssets(AssetPreparer& preparer) const override;

private:
    std::string text_;
    std::string font_;
    int fontSize_ = 14;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    FontStyle fontStyle_ = FontStyle::Normal;
    bool wrap_ = true;
    bool ellipsis_ = false;
};

}  // namespace engine::ui

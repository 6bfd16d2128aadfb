#pragma once
// Text placed in the world; its object's MeshRenderer draws it. The em height in world units
// is characterSize x fontSize / 10, so fontSize 100 with characterSize 0.1 is one unit.
#include <string>

#include "engine/Component.h"
#include "engine/render/TextAnchor.h"

namespace engine {

class Archive;

enum class TextAlignment { Left, Center, Right };

class TextMesh : public Component {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string t) { text_ = std::move(t); }
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size) { fontSize_ = size; }
    float characterSize() const { return characterSize_; }
    void SetCharacterSize(float s) { characterSize_ = s; }
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    TextAnchor anchor() const { return anchor_; }
    void SetAnchor(TextAnchor a) { anchor_ = a; }
    TextAlignment alignment() const { return alignment_; }
    void SetAlignment(TextAlignment a) { alignment_ = a; }
    FontStyle fontStyle() const { return fontStyle_; }
    void SetFontStyle(FontStyle s) { fontStyle_ = s; }
    // A font file under assets/fonts (or a path); empty: the default font.
    const std::string& font() const { return font_; }
    void SetFont(std::string f) { font_ = std::move(f); }

    void Serialize(Archive& a) override;

private:
    std::string text_;
    std::string font_;
    int fontSize_ = 13;
    float characterSize_ = 1;
    Color color_ = Color::white();
    TextAnchor anchor_ = TextAnchor::MiddleCenter;
    TextAlignment alignment_ = TextAlignment::Center;
    FontStyle fontStyle_ = FontStyle::Normal;
};

}  // namespace engine

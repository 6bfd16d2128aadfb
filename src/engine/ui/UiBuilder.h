#pragma once
// Building UI in code, for screens and panels that are made by functions rather than scene
// files. Every element gets a RectTransform placed by a Box in its parent's canvas units.
#include <string>

#include "engine/Math.h"
#include "engine/render/TextAnchor.h"
#include "engine/ui/InputField.h"

namespace engine {
class SceneObject;
}

namespace engine::ui {

class Button;
class Canvas;
class Image;
class Text;

// Where an element sits in its parent: anchors and pivot normalised, position and size in
// canvas units (as RectTransform takes them).
struct Box {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position{0, 0};
    Vector2 size{100, 100};

    // The whole parent, less a margin on each side.
    static Box Fill(float margin = 0);
    // A fixed size around a point measured from the parent's centre.
    static Box Centered(Vector2 position, Vector2 size);
};

class UiBuilder {
public:
    // A root object with a Canvas (reference resolution 1280 x 720).
    static SceneObject* CanvasObject(const std::string& name, int sortingOrder);
    static SceneObject* Element(SceneObject& parent, const std::string& name, const Box& box);
    // A plain coloured rectangle (or sprite, by name).
    static Image* Panel(SceneObject& parent, const std::string& name, const Box& box, Color color,
                        const std::string& sprite = "");
    static Text* Label(SceneObject& parent, const std::string& name, const Box& box, const std::string& text,
                       int fontSize, TextAnchor alignment, Color color);
    // A sliced button sprite with a centred label; the label is the button's child "Text".
    static Button* TextButton(SceneObject& parent, const std::string& name, const Box& box,
                              const std::string& label, const std::string& sprite = "ui_button_green",
                              int fontSize = 24);
    // A light box with its text and placeholder as children "Text" and "Placeholder".
    static InputField* TextInput(SceneObject& parent, const std::string& name, const Box& box,
                                 const std::string& placeholder,
                                 InputField::ContentType type = InputField::ContentType::Standard);
};

}  // namespace engine::ui

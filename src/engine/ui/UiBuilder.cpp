/*
 * Builds UI objects in layers: Element makes the placed object, Panel and Label add a graphic to
 * it, and the button and input field are assembled from those two. Each composite returns its main
 * component, from which callers reach the object for further setup. Parents must exist first,
 * because children are attached as they are created.
 */
#include "engine/ui/UiBuilder.h"

#include "engine/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

Box Box::Fill(float margin) {
    // The anchors stretch to the parent's corners, so size is a difference from the parent's size.
    // A margin of 10 gives -20 on each axis: in a parent 200 wide the element is 180 wide, 10 in
    // from either side.
    return Box{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * margin, -2 * margin}};
}

Box Box::Centered(Vector2 position, Vector2 size) {
    // Both anchors meet at the parent's centre, so here size is the element's actual size and
    // position is the offset of its middle.
    return Box{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size};
}

SceneObject* UiBuilder::CanvasObject(const std::string& name, int sortingOrder) {
    SceneObject* root = SceneObject::Create(name);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetSortingOrder(sortingOrder);
    return root;
}

SceneObject* UiBuilder::Element(SceneObject& parent, const std::string& name, const Box& box) {
    SceneObject* go = SceneObject::Create(name, &parent.transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchorMin(box.anchorMin);
    rt->SetAnchorMax(box.anchorMax);
    rt->SetPivot(box.pivot);
    rt->SetAnchoredPosition(box.position);
    rt->SetSizeDelta(box.size);
    return go;
}

Image* UiBuilder::Panel(SceneObject& parent, const std::string& name, const Box& box, Color color,
                        const std::string& sprite) {
    auto* image = Element(parent, name, box)->AddComponent<Image>();
    image->SetColor(color);
    if (!sprite.empty()) {
        image->SetSprite(Sprites::Get(sprite));
        // Slicing keeps the sprite's corners undistorted at whatever size the box asks for.
        image->SetType(Image::Type::Sliced);
    }
    return image;
}

Text* UiBuilder::Label(SceneObject& parent, const std::string& name, const Box& box, const std::string& text,
                       int fontSize, TextAnchor alignment, Color color) {
    auto* label = Element(parent, name, box)->AddComponent<Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetAlignment(alignment);
    label->SetColor(color);
    // Labels sit on top of buttons and fields; as raycast targets they would catch the pointer
    // meant for the control beneath.
    label->SetRaycastTarget(false);
    return label;
}

Button* UiBuilder::TextButton(SceneObject& parent, const std::string& name, const Box& box,
                              const std::string& label, const std::string& sprite, int fontSize) {
    Image* image = Panel(parent, name, box, Color::white(), sprite);
    SceneObject& go = image->sceneObject();
    auto* button = go.AddComponent<Button>();
    // The button shares the object with its image and uses it as the graphic it acts on.
    button->SetTargetGraphic(image);
    Text* text = Label(go, "Text", Box::Fill(), label, fontSize, TextAnchor::MiddleCenter, Color::white());
    text->SetFontStyle(FontStyle::Bold);
    return button;
}

InputField* UiBuilder::TextInput(SceneObject& parent, const std::string& name, const Box& box,
                                 const std::string& placeholder, InputField::ContentType type) {
    Image* background = Panel(parent, name, box, Color{0.97f, 0.97f, 0.95f, 1});
    SceneObject& go = background->sceneObject();
    auto* field = go.AddComponent<InputField>();
    field->SetTargetGraphic(background);
    field->SetContentType(type);
    const Color ink{0.12f, 0.12f, 0.12f, 1};
    // Text and hint get the same box, size and alignment, so typed text begins exactly where the
    // placeholder did.
    Text* text = Label(go, "Text", Box::Fill(10), "", 22, TextAnchor::MiddleLeft, ink);
    // Text wraps by default; an input line has to stay on one row.
    text->SetWrap(false);
    Text* hint = Label(go, "Placeholder", Box::Fill(10), placeholder, 22, TextAnchor::MiddleLeft,
                       Color{0.45f, 0.45f, 0.45f, 1});
    hint->SetFontStyle(FontStyle::Italic);
    field->SetTextComponent(text);
    field->SetPlaceholder(hint);
    return field;
}

}  // namespace engine::ui

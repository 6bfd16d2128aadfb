#pragma once

namespace engine::ui {

// Registers the UI components for scene files: "Canvas", "RectTransform", "CanvasGroup",
// "Image", "RawImage", "Text", "Button", "InputField", "ClickArea".
void RegisterUiComponents();

}  // namespace engine::ui

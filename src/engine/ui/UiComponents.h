#pragma once

namespace engine::ui {

// Registers the UI components for scene files: "Canvas", "RectTransform", "CanvasGroup",
// "Image", "RawImage", "Text", "Button", "InputField", "ClickArea", "GridLayoutGroup",
// "EmptyListHint", and the navigation package's "UIView", "UIPopup", "GameEventButton"
// and "NavigationGraphLoader".
void RegisterUiComponents();

}  // namespace engine::ui

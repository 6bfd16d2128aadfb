/*
 * Registers the UI component types with the component registry, pairing each class with a string
 * name. The call has to come before anything looks these components up by name.
 */
#include "engine/ui/UiComponents.h"

#include "engine/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ClickArea.h"
#include "engine/ui/EmptyListHint.h"
#include "engine/ui/GameEventButton.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/NavigationGraphLoader.h"
#include "engine/ui/PortraitPlacement.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPopup.h"
#include "engine/ui/UIView.h"

namespace engine::ui {

// The strings are keys in their own right: renaming a class does not change its key, and changing
// a key breaks data that still uses the old one. A new UI component needs a line here and its
// header included above, since the template is instantiated with the class itself.
void RegisterUiComponents() {
    ComponentRegistry::Register<Canvas>("Canvas");
    ComponentRegistry::Register<RectTransform>("RectTransform");
    ComponentRegistry::Register<CanvasGroup>("CanvasGroup");
    ComponentRegistry::Register<Image>("Image");
    ComponentRegistry::Register<RawImage>("RawImage");
    ComponentRegistry::Register<Text>("Text");
    ComponentRegistry::Register<Button>("Button");
    ComponentRegistry::Register<InputField>("InputField");
    ComponentRegistry::Register<ClickArea>("ClickArea");
    ComponentRegistry::Register<UIView>("UIView");
    ComponentRegistry::Register<UIPopup>("UIPopup");
    ComponentRegistry::Register<GameEventButton>("GameEventButton");
    ComponentRegistry::Register<NavigationGraphLoader>("NavigationGraphLoader");
    ComponentRegistry::Register<GridLayoutGroup>("GridLayoutGroup");
    ComponentRegistry::Register<EmptyListHint>("EmptyListHint");
    ComponentRegistry::Register<PortraitPlacement>("PortraitPlacement");
}

}  // namespace engine::ui

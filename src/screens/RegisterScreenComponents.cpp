/*
 * Registers the screen components in ComponentRegistry under fixed names, with those of their
 * operations that can be called by name. Each type is registered before its methods, and a method
 * is tied to the type name it is called on. The function has to run before a scene that uses these
 * names is loaded.
 */
#include "screens/RegisterScreenComponents.h"

#include "engine/ComponentRegistry.h"
#include "screens/CharacterSelectionPanel.h"
#include "screens/GameOverScorecard.h"
#include "screens/HowToPlayPanel.h"
#include "screens/MenuManager.h"
#include "screens/Notification.h"
#include "screens/PagedHelpPanel.h"
#include "screens/PauseMenu.h"
#include "screens/PauseOnFocusLoss.h"
#include "screens/ResumeCountIn.h"
#include "screens/TutorialPanel.h"

namespace Velloran::Bastrow {

void RegisterScreenComponents() {
    using engine::ComponentRegistry;
    // The string is the name that is looked up, so renaming a class leaves scene files valid as
    // long as the string stays.
    ComponentRegistry::Register<MenuManager>("MenuManager");
    ComponentRegistry::RegisterMethod<MenuManager>("MenuManager", "ReturnToMainMenu",
                                                   &MenuManager::ReturnToMainMenu);
    ComponentRegistry::RegisterMethod<MenuManager>("MenuManager", "ContinueWithGame",
                                                   &MenuManager::ContinueWithGame);
    ComponentRegistry::RegisterMethod<MenuManager>("MenuManager", "ContinueFailed",
                                                   &MenuManager::ContinueFailed);
    ComponentRegistry::RegisterMethod<MenuManager>("MenuManager", "PauseGame", &MenuManager::PauseGame);
    ComponentRegistry::Register<PauseMenu>("PauseMenu");
    ComponentRegistry::Register<ResumeCountIn>("ResumeCountIn");
    ComponentRegistry::RegisterMethod<PauseMenu>("PauseMenu", "ResumeGame", &PauseMenu::ResumeGame);
    ComponentRegistry::RegisterMethod<PauseMenu>("PauseMenu", "ExitGame", &PauseMenu::ExitGame);
    // SelectPlayer takes an index, so it is not registered as a parameterless operation; the
    // panel's own click listeners call it.
    ComponentRegistry::Register<CharacterSelectionPanel>("CharacterSelectionPanel");
    ComponentRegistry::Register<GameOverScorecard>("GameOverScorecard");
    ComponentRegistry::Register<PauseOnFocusLoss>("PauseOnFocusLoss");
    ComponentRegistry::RegisterMethod<GameOverScorecard>("GameOverScorecard", "Fill",
                                                         &GameOverScorecard::Fill);
    ComponentRegistry::Register<Velloran::Notification>("Notification");
    ComponentRegistry::RegisterMethod<Velloran::Notification>("Notification", "BackButton",
                                                              &Velloran::Notification::BackButton);
    ComponentRegistry::Register<PagedHelpPanel>("PagedHelpPanel");
    ComponentRegistry::Register<TutorialPanel>("TutorialPanel");
    ComponentRegistry::Register<HowToPlayPanel>("HowToPlayPanel");
    // The paging methods are declared in PagedHelpPanel but registered per type name, so they are
    // added for the base and both derived names: three names times two methods make six entries. A
    // new panel derived from PagedHelpPanel needs its name in this list as well as its own
    // Register call.
    for (const char* type : {"PagedHelpPanel", "TutorialPanel", "HowToPlayPanel"}) {
        ComponentRegistry::RegisterMethod<PagedHelpPanel>(type, "PreviousScreen",
                                                          &PagedHelpPanel::PreviousScreen);
        ComponentRegistry::RegisterMethod<PagedHelpPanel>(type, "NextScreen", &PagedHelpPanel::NextScreen);
    }
}

}  // namespace Velloran::Bastrow

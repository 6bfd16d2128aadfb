#pragma once
// The menus: the start-up scene "Start" (the wallet client, the bridge, the main menu with its
// screens and the four popups, all kept for the whole run) and the match screen's own menus
// (pause button, pause panel, MenuManager) inside the "Game" scene's canvas. Screen and popup
// names are those of assets/ui/navigation.json.
#include <string>
#include <vector>

#include "scene/SceneBuilder.h"

namespace scenetool {

// The how-to-play pages, in order (image files under the assets folder).
std::vector<std::string> HowToPlayPages();

SceneBuilder BuildStartScene();

// Adds the pause button, the pause panel and the MenuManager to the match scene's canvas.
void AddMatchMenus(SceneBuilder& s, int canvas, int countDownPanel, int characterSelectionPanel);

}  // namespace scenetool

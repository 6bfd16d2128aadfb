#pragma once
#include <string>

namespace app {

// The game's icon under assets/: the window's and the desktop entry's.
inline constexpr const char* kIconAsset = "sprites/app_icon.png";

// The desktop side of launch by URL: the game registers itself as the handler of its URL
// scheme, and a second start with a URL hands the URL to the game already running.
enum class DesktopLaunch {
    Start,       // this process is the game
    HandedOver,  // the running game took the URL; this process ends
    Refused,     // the running game turned the URL down; this process ends too
};
DesktopLaunch BeginDesktopLaunch(const std::string& launchUrl);
void EndDesktopLaunch();

}  // namespace app

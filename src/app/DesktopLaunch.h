#pragma once
#include <string>

namespace app {

// The desktop side of launch by URL: the game registers itself as the handler of its URL
// scheme, and a second start with a URL hands the URL to the game already running.
// Returns false when the URL was handed over and this process should end.
bool BeginDesktopLaunch(const std::string& launchUrl);
void EndDesktopLaunch();

}  // namespace app

#pragma once
// The UI navigation package: named game events drive the screen graph.
#include <string>
#include <vector>

#include "engine/Event.h"

namespace engine::ui {

class Navigation {
public:
    // Sends a named game event ("OnGameLoaded", "StartGame", "MainMenu", ...) to every listener.
    static void SendGameEvent(const std::string& name);
    // Listeners of game events (the screen graph subscribes here).
    static inline Event<const std::string&> gameEventSent;
    // The names sent so far in this run, oldest first (kept short; for reports and tests).
    static const std::vector<std::string>& History();
    static void ClearHistory();
};

}  // namespace engine::ui

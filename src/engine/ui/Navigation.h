#pragma once
// The UI navigation package: named game events drive the screen graph (NavigationGraph, kept
// in data), and popups are fetched by name from the popup database (every UIPopup of the
// loaded scenes, hidden ones included).
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/ui/NavigationGraph.h"

namespace engine::ui {

class UIPopup;
class UIView;

class Navigation {
public:
    // Sends a named game event ("OnGameLoaded", "StartGame", "MainMenu", ...): the graph's
    // transition for it runs (hides, then shows), then every listener hears the name.
    static void SendGameEvent(const std::string& name);
    // Listeners of game events.
    static inline Event<const std::string&> gameEventSent;
    // The names sent so far in this run, oldest first (kept short; for reports and tests).
    static const std::vector<std::string>& History();
    static void ClearHistory();

    // The screen graph. Without one, game events move nothing.
    static void SetGraph(NavigationGraph graph);
    // Reads the graph from a file; false (logged) when it cannot be read, keeping the old one.
    static bool LoadGraph(const std::string& path);
    static const NavigationGraph& Graph();

    // Screens by name (inactive ones too); null when none is loaded.
    static UIView* FindView(const std::string& name);
    static bool ShowView(const std::string& name, bool instantAction = false);
    static bool HideView(const std::string& name, bool instantAction = false);

    // The popup of that name, back in its authored state, ready to be filled and shown; null
    // (logged) when the database has none.
    static UIPopup* GetPopup(const std::string& name);
    // The same popup as it is now, without resetting it.
    static UIPopup* FindPopup(const std::string& name);
    // Names of every popup in the database, in creation order.
    static std::vector<std::string> PopupNames();

    // Screens and popups the graph names that no loaded object provides.
    static std::vector<std::string> MissingTargets();

    // Drops the graph and the history (tests).
    static void Reset();
};

}  // namespace engine::ui

#pragma once
// The screen graph in data: which screens and popups the UI has, and which screens each
// named game event shows and hides. Read from a JSON file:
//   { "screens": ["Loading", "MainMenu"],
//     "popups":  ["Notification", "GameOver"],
//     "events":  { "OnLogin": { "hide": ["Loading"], "show": ["MainMenu"] } } }
// An event may also carry "instant": true (no transition). A name an event moves must be
// one of the screens or popups.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ui {

struct NavigationGraph {
    struct Transition {
        std::vector<std::string> hide;  // applied first
        std::vector<std::string> show;
        bool instant = false;
    };

    std::vector<std::string> screens;
    std::vector<std::string> popups;
    std::map<std::string, Transition, std::less<>> events;

    bool HasScreen(std::string_view name) const;
    bool HasPopup(std::string_view name) const;
    const Transition* Find(std::string_view gameEvent) const;

    // Null with the reason in error when the text is not a valid graph.
    static std::optional<NavigationGraph> Parse(std::string_view json, std::string* error = nullptr);
    static std::optional<NavigationGraph> Load(const std::string& path, std::string* error = nullptr);
};

}  // namespace engine::ui

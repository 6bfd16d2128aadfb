/*
 * Reads the screen graph from JSON and answers lookups on it. Load passes the file's text to
 * Parse, which fills a local graph and returns it only once each check has passed, so a caller
 * gets a complete graph or none. The screen and popup lists are read before the events, because
 * event targets are checked against them.
 */
#include "engine/ui/NavigationGraph.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace engine::ui {

namespace {

bool Contains(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// A missing key counts as an empty list. On failure, out keeps the names read before the bad one:
// [\"A\", 3] leaves \"A\" in it, which is harmless because Parse then drops the whole graph.
bool ReadNames(const nlohmann::json& parent, const char* key, std::vector<std::string>& out,
               std::string& error, const std::string& where) {
    auto it = parent.find(key);
    if (it == parent.end()) return true;
    if (!it->is_array()) {
        error = where + "\"" + key + "\" must be a list of names";
        return false;
    }
    for (const auto& n : *it) {
        // The type test must come first, since get<std::string> throws on a value of another type.
        if (!n.is_string() || n.get<std::string>().empty()) {
            error = where + "\"" + key + "\" holds something that is not a name";
            return false;
        }
        out.push_back(n.get<std::string>());
    }
    return true;
}

}  // namespace

bool NavigationGraph::HasScreen(std::string_view name) const {
    return Contains(screens, name);
}
bool NavigationGraph::HasPopup(std::string_view name) const {
    return Contains(popups, name);
}

// The pointer leads into the events map and lasts only while that entry does, so copy the
// transition before anything can replace the graph.
const NavigationGraph::Transition* NavigationGraph::Find(std::string_view gameEvent) const {
    auto it = events.find(gameEvent);
    return it == events.end() ? nullptr : &it->second;
}

std::optional<NavigationGraph> NavigationGraph::Parse(std::string_view json, std::string* errorOut) {
    std::string error;
    auto fail = [&](std::string why) -> std::optional<NavigationGraph> {
        if (errorOut) *errorOut = std::move(why);
        return std::nullopt;
    };
    // The false turns parse exceptions off: malformed text comes back as a discarded value, which
    // the next line rejects.
    auto j = nlohmann::json::parse(json, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("the navigation graph is not a JSON object");

    NavigationGraph g;
    if (!ReadNames(j, "screens", g.screens, error, "") || !ReadNames(j, "popups", g.popups, error, ""))
        return fail(error);
    auto events = j.find("events");
    if (events != j.end()) {
        if (!events->is_object()) return fail("\"events\" must map game events to transitions");
        for (const auto& [name, body] : events->items()) {
            std::string where = "event \"" + name + "\": ";
            if (!body.is_object()) return fail(where + "must be an object");
            Transition t;
            if (!ReadNames(body, "hide", t.hide, error, where) ||
                !ReadNames(body, "show", t.show, error, where))
                return fail(error);
            if (auto in = body.find("instant"); in != body.end()) {
                if (!in->is_boolean()) return fail(where + "\"instant\" must be true or false");
                t.instant = in->get<bool>();
            }
            // With only \"Loading\" declared, an event that shows \"MainMenu\" fails the whole
            // parse.
            for (const auto* list : {&t.hide, &t.show})
                for (const auto& target : *list)
                    if (!g.HasScreen(target) && !g.HasPopup(target))
                        return fail(where + "\"" + target + "\" is neither a screen nor a popup");
            g.events.emplace(name, std::move(t));
        }
    }
    return g;
}

std::optional<NavigationGraph> NavigationGraph::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file yields an empty string, which Parse rejects.
    text << in.rdbuf();
    return Parse(text.str(), error);
}

}  // namespace engine::ui

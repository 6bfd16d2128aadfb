/*
 * Turns a named game event into Hide and Show calls on views and popups, using one graph and one
 * bounded history shared by the whole program. SendGameEvent records the name, copies the matching
 * transition, hides its targets, shows the others and then tells the listeners. Views and popups
 * are searched for by name in the World on each call, so no pointer to one is kept between calls.
 */
#include "engine/ui/Navigation.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/UIPopup.h"
#include "engine/ui/UIView.h"

namespace engine::ui {

namespace {
constexpr std::size_t kHistory = 64;
// Built on first use, so a call made during another file's static initialisation still finds it
// constructed.
std::vector<std::string>& H() {
    static std::vector<std::string> h;
    return h;
}
NavigationGraph& G() {
    static NavigationGraph g;
    return g;
}

// When two objects share a name, the first in FindAll's order wins.
template <class T, class Name>
T* FindByName(const std::string& name, Name nameOf) {
    for (T* t : World::Get().FindAll<T>(true))
        if (!t->sceneObject().IsDestroyed() && nameOf(*t) == name) return t;
    return nullptr;
}
}  // namespace

void Navigation::SendGameEvent(const std::string& name) {
    auto& h = H();
    // The 65th event pushes out the first, leaving events 2 to 65.
    if (h.size() == kHistory) h.erase(h.begin());
    h.push_back(name);
    // A copy: a screen's reaction may load another graph.
    if (const NavigationGraph::Transition* found = G().Find(name)) {
        NavigationGraph::Transition t = *found;
        for (const auto& target : t.hide) {
            // A name listed both as a screen and as a popup is treated as a screen.
            if (G().HasScreen(target)) {
                if (UIView* v = FindView(target)) v->Hide(t.instant);
            } else if (UIPopup* p = FindPopup(target)) {
                p->Hide(t.instant);
            }
        }
        for (const auto& target : t.show) {
            if (G().HasScreen(target)) {
                if (UIView* v = FindView(target)) v->Show(t.instant);
            } else if (UIPopup* p = GetPopup(target)) {
                // GetPopup has just reset this popup, whereas the hide loop uses FindPopup and so
                // leaves the popup's contents alone.
                p->Show(t.instant);
            }
        }
    }
    // Raised even when the graph has no transition for the name.
    gameEventSent.Raise(name);
}

const std::vector<std::string>& Navigation::History() {
    return H();
}
void Navigation::ClearHistory() {
    H().clear();
}

void Navigation::SetGraph(NavigationGraph graph) {
    G() = std::move(graph);
}

bool Navigation::LoadGraph(const std::string& path) {
    std::string error;
    auto g = NavigationGraph::Load(path, &error);
    if (!g) {
        Log::Error("Navigation graph not loaded: " + error);
        return false;
    }
    // Replaces the whole graph without merging, so Transition pointers taken from the old one no
    // longer hold.
    G() = std::move(*g);
    return true;
}

const NavigationGraph& Navigation::Graph() {
    return G();
}

UIView* Navigation::FindView(const std::string& name) {
    return FindByName<UIView>(name, [](const UIView& v) -> const std::string& { return v.viewName; });
}

bool Navigation::ShowView(const std::string& name, bool instantAction) {
    UIView* v = FindView(name);
    if (v) v->Show(instantAction);
    return v != nullptr;
}

bool Navigation::HideView(const std::string& name, bool instantAction) {
    UIView* v = FindView(name);
    if (v) v->Hide(instantAction);
    return v != nullptr;
}

UIPopup* Navigation::FindPopup(const std::string& name) {
    return FindByName<UIPopup>(name, [](const UIPopup& p) -> const std::string& { return p.popupName; });
}

UIPopup* Navigation::GetPopup(const std::string& name) {
    UIPopup* p = FindPopup(name);
    if (!p) {
        Log::Warning("No popup named \"" + name + "\" in the popup database");
        return nullptr;
    }
    // The reset happens before the popup is handed out, so callers fill it in after this call.
    p->ResetToAuthored();
    return p;
}

std::vector<std::string> Navigation::PopupNames() {
    std::vector<std::string> names;
    for (UIPopup* p : World::Get().FindAll<UIPopup>(true))
        if (!p->sceneObject().IsDestroyed()) names.push_back(p->popupName);
    return names;
}

std::vector<std::string> Navigation::MissingTargets() {
    std::vector<std::string> missing;
    for (const auto& s : G().screens)
        if (!FindView(s)) missing.push_back(s);
    for (const auto& p : G().popups)
        if (!FindPopup(p)) missing.push_back(p);
    return missing;
}

void Navigation::Reset() {
    G() = NavigationGraph{};
    H().clear();
}

}  // namespace engine::ui

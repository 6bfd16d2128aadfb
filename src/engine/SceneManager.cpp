/*
 * Keeps a name-to-builder table and at most one deferred scene load in a function-local static.
 * LoadScene only records the request; ProcessPendingLoad later consumes it and goes through
 * LoadSceneNow, which replaces the active scene and then raises sceneLoaded.
 */
#include "engine/SceneManager.h"

#include <map>

#include "engine/Log.h"
#include "engine/World.h"

namespace engine {

namespace {

struct State {
    std::map<std::string, SceneManager::Builder> builders;
    std::string pending;
    bool hasPending = false;
};

// Built on first use, so a registration made during static initialisation still finds a
// constructed table.
State& S() {
    static State s;
    return s;
}

}  // namespace

void SceneManager::Register(const std::string& name, Builder builder) {
    S().builders[name] = std::move(builder);
}

bool SceneManager::HasScene(const std::string& name) {
    return S().builders.count(name) > 0;
}

std::vector<std::string> SceneManager::SceneNames() {
    std::vector<std::string> names;
    for (const auto& [n, b] : S().builders) names.push_back(n);
    return names;
}

void SceneManager::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Error("Scene \"" + name + "\" is not registered");
        return;
    }
    // A second request before the load runs overwrites the first, so the last name asked for wins.
    S().pending = name;
    S().hasPending = true;
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    auto it = S().builders.find(name);
    if (it == S().builders.end()) {
        Log::Error("Scene \"" + name + "\" is not registered");
        return false;
    }
    Builder builder = it->second;  // a builder may register scenes itself
    World& w = World::Get();
    w.ReplaceActiveScene(name, [&] { builder(w.activeScene()); });
    sceneLoaded.Raise(name);
    return true;
}

bool SceneManager::HasPendingLoad() {
    return S().hasPending;
}

void SceneManager::CancelPendingLoad() {
    S().pending.clear();
    S().hasPending = false;
}

void SceneManager::ProcessPendingLoad() {
    if (!S().hasPending) return;
    std::string name = std::move(S().pending);
    // Cleared before loading, so a LoadScene made by the builder stays queued for the next call.
    S().hasPending = false;
    LoadSceneNow(name);
}

Scene& SceneManager::GetActiveScene() {
    return World::Get().activeScene();
}

}  // namespace engine

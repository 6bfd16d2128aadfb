#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Event.h"

namespace engine {

class Scene;

// Scenes are registered by name with a function that builds their objects.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    static void Register(const std::string& name, Builder builder);
    static bool HasScene(const std::string& name);
    static std::vector<std::string> SceneNames();

    // Replaces the open scene at the end of the frame; objects kept across loads stay.
    static void LoadScene(const std::string& name);
    // Loads at once (start-up and tests). Returns false for an unknown name.
    static bool LoadSceneNow(const std::string& name);
    static bool HasPendingLoad();
    // Forgets a load asked for with LoadScene (World::Reset: it belongs to the world it resets).
    static void CancelPendingLoad();
    // Called by the frame loop at the end of the frame.
    static void ProcessPendingLoad();

    static Scene& GetActiveScene();

    static inline Event<const std::string&> sceneLoaded;
};

}  // namespace engine

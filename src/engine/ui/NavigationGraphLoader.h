#pragma once
// Loads the screen graph a scene's screens follow (Navigation::LoadGraph) when the scene opens:
// the start-up scene carries its own graph, so nothing outside the scene needs to know it.
#include <string>

#include "engine/Component.h"

namespace engine::ui {

class NavigationGraphLoader : public Component {
public:
    std::string graphFile = "ui/navigation.json";  // scene setting, under the assets folder

    void Serialize(Archive& a) override;
    void OnCreate() override;
};

}  // namespace engine::ui

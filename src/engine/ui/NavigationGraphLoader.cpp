/*
 * Resolves graphFile through Assets::Path and ignores LoadGraph's result, so after a failed load
 * the previous graph stays in force.
 */
#include "engine/ui/NavigationGraphLoader.h"

#include "engine/Archive.h"
#include "engine/Assets.h"
#include "engine/ui/Navigation.h"

namespace engine::ui {

void NavigationGraphLoader::Serialize(Archive& a) {
    a.Field("graphFile", graphFile);
}

void NavigationGraphLoader::OnCreate() {
    Navigation::LoadGraph(Assets::Path(graphFile));
}

}  // namespace engine::ui

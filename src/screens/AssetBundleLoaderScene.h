#pragma once
// The start-up scene "AssetBundleLoader": a loading screen and an AssetBundleSceneLoader that
// fetches the bundle at the configuration's "bundles.url".
#include <string>

namespace Velloran::Bastrow {

class AssetBundleSceneLoader;

// Registers the loader's component types for scene files and the scene itself.
void RegisterAssetBundleLoader();

// Builds the scene's objects into the open scene: a canvas with the loading screen (title,
// progress bar, status line, retry button) and the loader pointed at url.
AssetBundleSceneLoader* BuildAssetBundleLoaderScene(const std::string& url);

}  // namespace Velloran::Bastrow

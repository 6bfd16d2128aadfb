#pragma once
// Lets a small start-up scene take the game's scenes from a server: it shows a loading screen,
// downloads an asset bundle (engine/AssetBundle.h) from url and opens the scenes it holds, in
// the bundle's order; the last one stays open.
//
// A failed download (no answer, an HTTP error, or a bundle that cannot be opened) is logged
// and leaves the loading screen up; its retry button (AssetBundleLoadingScreen) starts the
// download again. Nothing retries on its own.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/AssetBundle.h"
#include "engine/Component.h"
#include "engine/Lifetime.h"
#include "engine/Routine.h"

namespace Velloran::Bastrow {

class AssetBundleLoadingScreen;

class AssetBundleSceneLoader : public engine::Component {
public:
    enum class Status { Waiting, Downloading, Opening, Failed, Loaded };

    // Scene settings.
    std::string url;
    engine::SceneObject* loadingScreen = nullptr;

    // Bounds on the download and on what it may extract.
    engine::AssetBundleLimits limits;

    // Loads the scene named sceneName, replacing the open scenes (at the end of the frame).
    void LoadAssetBundleScene(const std::string& sceneName);
    // Starts the download again after a failure; does nothing while one runs or after success.
    void Retry();

    Status status() const { return status_; }
    const std::string& error() const { return error_; }
    const std::shared_ptr<engine::AssetBundle>& bundle() const { return assetBundle; }

    void Serialize(engine::Archive& a) override;
    void OnCreate() override;
    void Start() override;
    void OnDestroyed() override;

private:
    engine::Routine DownloadAssetBundle();
    void Fail(const std::string& error);
    // Opens the scenes one after the other once this frame is over (each replaces the last).
    static void LoadScenesInOrder(std::vector<std::string> names);

    std::shared_ptr<engine::AssetBundle> assetBundle;
    AssetBundleLoadingScreen* screen_ = nullptr;
    // The loading screen's retry handler stops when the loader goes.
    engine::Lifetime lifetime_;
    Status status_ = Status::Waiting;
    std::string error_;
};

}  // namespace Velloran::Bastrow

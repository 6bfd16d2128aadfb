/*
 * Downloads an asset bundle and opens its scenes, in a routine that polls the request once per
 * frame. OnCreate shows the loading screen and connects its retry button, and Start begins the
 * routine. Status goes from Downloading to Opening to Loaded, or to Failed through Fail, the one
 * state from which Retry starts over. The scenes are opened later, from an end-of-frame hook.
 */
#include "screens/AssetBundleSceneLoader.h"

#include "engine/Application.h"
#include "engine/Archive.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "net/HttpRequest.h"
#include "screens/AssetBundleLoadingScreen.h"

namespace Velloran::Bastrow {

void AssetBundleSceneLoader::Serialize(engine::Archive& a) {
    a.Field("url", url);
    a.Field("loadingScreen", loadingScreen);
}

void AssetBundleSceneLoader::OnCreate() {
    // Without a screen the download still runs, since each use of screen_ checks it first.
    if (!loadingScreen) return;
    loadingScreen->SetActive(true);
    screen_ = loadingScreen->FindInChildren<AssetBundleLoadingScreen>(true);
    if (screen_) {
        screen_->SetRetryHandler(lifetime_.Guard([this] { Retry(); }));
    }
}

void AssetBundleSceneLoader::Start() {
    StartRoutine(DownloadAssetBundle());
}

void AssetBundleSceneLoader::OnDestroyed() {
    // The screen's retry handler captures this loader, so it must be cut off before the loader is
    // gone.
    lifetime_.End();
}

void AssetBundleSceneLoader::LoadAssetBundleScene(const std::string& sceneName) {
    engine::SceneManager::LoadScene(sceneName);
}

void AssetBundleSceneLoader::Retry() {
    if (status_ != Status::Failed) return;
    StartRoutine(DownloadAssetBundle());
}

engine::Routine AssetBundleSceneLoader::DownloadAssetBundle() {
    status_ = Status::Downloading;
    error_.clear();
    // On a retry this also clears the failure text and hides the button again.
    if (screen_) screen_->ShowProgress(0, -1);

    auto request = std::make_unique<net::HttpRequest>(url);
    request->Send();
    while (!request->IsDone()) {
        // Compares what has really arrived, since the expected size may be unknown.
        if (request->BytesReceived() > limits.maxArchiveBytes) {
            request.reset();  // stops the transfer
            Fail("the bundle is larger than " + std::to_string(limits.maxArchiveBytes) + " bytes");
            co_return;
        }
        if (screen_) screen_->ShowProgress(request->BytesReceived(), request->ExpectedBytes());
        co_await engine::NextFrame{};
    }
    if (!request->Error().empty()) {
        Fail(request->Error());
        co_return;
    }

    status_ = Status::Opening;
    if (screen_) screen_->ShowOpening();
    engine::AssetBundle::LoadResult loaded =
        engine::AssetBundle::LoadFromMemory(request->ResponseText(), limits);
    request.reset();
    if (!loaded.bundle) {
        Fail(loaded.error);
        co_return;
    }
    assetBundle = loaded.bundle;
    status_ = Status::Loaded;

    std::vector<std::string> names;
    for (const std::string& path : assetBundle->GetAllScenePaths())
        names.push_back(engine::AssetBundle::SceneNameOf(path));
    // An empty bundle is not a failure: the status stays Loaded, and Retry does nothing.
    if (names.empty()) {
        engine::Log::Warning("The asset bundle " + assetBundle->name() + " holds no scenes");
        co_return;
    }
    LoadScenesInOrder(std::move(names));
}

void AssetBundleSceneLoader::Fail(const std::string& error) {
    status_ = Status::Failed;
    error_ = error;
    engine::Log::Info(error);
    if (screen_) screen_->ShowFailure(error);
}

// Static, with the names moved into the hook, so that nothing here refers to the loader once it is
// destroyed.
void AssetBundleSceneLoader::LoadScenesInOrder(std::vector<std::string> names) {
    // Not from inside the routine: the first load destroys this component and its routine.
    auto hook = std::make_shared<std::uint64_t>(0);
    *hook = engine::Application::AddHook(engine::FrameStage::EndOfFrame, [names = std::move(names), hook] {
        engine::Application::RemoveHook(*hook);
        for (const std::string& name : names) engine::SceneManager::LoadSceneNow(name);
    });
}

}  // namespace Velloran::Bastrow

/*
 * Registers the loader's components and its start-up scene, and builds that scene in code. The
 * builder makes a canvas with a full-size panel, puts the title, bar, status line and button under
 * it, and adds the component that drives them. A separate object then gets the loader, which is
 * pointed at the panel. The objects are joined by plain pointers, all set before the batch ends.
 */
#include "screens/AssetBundleLoaderScene.h"
#include "engine/SceneBatch.h"

#include "engine/ComponentRegistry.h"
#include "engine/Configuration.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiBuilder.h"
#include "screens/AssetBundleLoadingScreen.h"
#include "screens/AssetBundleSceneLoader.h"

namespace Velloran::Bastrow {

namespace {

using engine::Color;
using engine::TextAnchor;
using engine::ui::Box;
using engine::ui::UiBuilder;

}  // namespace

void RegisterAssetBundleLoader() {
    engine::ComponentRegistry::Register<AssetBundleSceneLoader>("AssetBundleSceneLoader");
    engine::ComponentRegistry::Register<AssetBundleLoadingScreen>("AssetBundleLoadingScreen");
    engine::ComponentRegistry::RegisterMethod<AssetBundleSceneLoader>("AssetBundleSceneLoader", "Retry",
                                                                      &AssetBundleSceneLoader::Retry);
    // The URL is read when the scene is built, not when it is registered, so a configuration value
    // set in between still counts.
    engine::SceneManager::Register("AssetBundleLoader", [](engine::Scene&) {
        BuildAssetBundleLoaderScene(engine::Configuration::Get("bundles.url"));
    });
}

AssetBundleSceneLoader* BuildAssetBundleLoaderScene(const std::string& url) {
    // Nothing wakes before every field is set.
    engine::SceneBatch batch;
    engine::SceneObject* canvas = UiBuilder::CanvasObject("Canvas", 0);

    engine::ui::Image* background =
        UiBuilder::Panel(*canvas, "LoadingScreen", Box::Fill(), Color{0.09f, 0.26f, 0.16f, 1});
    engine::SceneObject& screenObject = background->sceneObject();
    UiBuilder::Label(screenObject, "Title", Box::Centered({0, 140}, {900, 90}), "Bastrow", 72,
                     TextAnchor::MiddleCenter, Color::white())
        ->SetFontStyle(engine::FontStyle::Bold);

    engine::ui::Image* bar = UiBuilder::Panel(screenObject, "ProgressBar", Box::Centered({0, 10}, {640, 28}),
                                              Color{0.04f, 0.12f, 0.07f, 1});
    // The fill starts with no width at the bar's left edge; AssetBundleLoadingScreen::Show widens
    // it by moving its right anchor.
    engine::ui::Image* fill =
        UiBuilder::Panel(bar->sceneObject(), "Fill", Box{{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0}},
                         Color{0.55f, 0.85f, 0.35f, 1});

    // Sits on the panel itself, since the loader searches for this component starting from the
    // object in loadingScreen.
    auto* screen = screenObject.AddComponent<AssetBundleLoadingScreen>();
    screen->progressFill = fill->rectTransform();
    screen->statusText = UiBuilder::Label(screenObject, "Status", Box::Centered({0, -50}, {1100, 60}), "", 26,
                                          TextAnchor::MiddleCenter, Color::white());
    screen->retryButton = UiBuilder::TextButton(
        screenObject, "RetryButton", Box::Centered({0, -150}, {260, 84}), "Retry", "ui_button_orange", 30);
    screenObject.SetActive(false);  // the loader shows it when it starts

    // Kept apart from the panel, which is switched off at this point and which the loader has to
    // switch on.
    engine::SceneObject* loaderObject = engine::SceneObject::Create("AssetBundleSceneLoader");
    auto* loader = loaderObject->AddComponent<AssetBundleSceneLoader>();
    loader->url = url;
    loader->loadingScreen = &screenObject;
    // The batch may end only now: the loader's OnCreate returns early when loadingScreen is null,
    // and its download reads url.
    batch.End();
    return loader;
}

}  // namespace Velloran::Bastrow

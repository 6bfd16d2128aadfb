#pragma once
// Each advertising test starts with no service, no queued events, an empty configuration and no
// bridge. MakeBridge gives a bridge that only answers IsGuest: its object stays inactive, so it
// never starts its services.
#include <memory>

#include "FakeMobileAds.h"
#include "ads/AdEventQueue.h"
#include "ads/AdManager.h"
#include "ads/MobileAds.h"
#include "bridge/VexaBridge.h"
#include "engine/Configuration.h"
#include "engine/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Navigation.h"
#include "support/EngineFixture.h"

namespace adstest {

class AdsFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Clean();
    }
    void TearDown() override {
        Velloran::VexaBridge::_instance = nullptr;
        ResetEngine();
        Clean();
        EngineFixture::TearDown();
    }

    static void Clean() {
        AdEventQueue::Clear();
        MobileAds::SetProvider(nullptr);
        engine::Configuration::Clear();
        engine::ui::Navigation::ClearHistory();
        engine::Application::SetUrlOpener(nullptr);
        Velloran::VexaBridge::_instance = nullptr;
    }

    static Velloran::VexaBridge* MakeBridge(bool guest) {
        auto* go = engine::SceneObject::Create("VexaBridge");
        go->SetActive(false);
        auto* bridge = go->AddComponent<Velloran::VexaBridge>();
        bridge->isGuest = guest;
        Velloran::VexaBridge::_instance = bridge;
        return bridge;
    }

    std::shared_ptr<FakeMobileAds> UseFake() {
        auto fake = std::make_shared<FakeMobileAds>();
        MobileAds::SetProvider(fake);
        return fake;
    }

    static AdManager* MakeAdManager() {
        return engine::SceneObject::Create("AdManager")->AddComponent<AdManager>();
    }
};

}  // namespace adstest

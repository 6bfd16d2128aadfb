#pragma once
// An empty world, a private temporary folder with the bundle cache inside it, and a log capture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/AssetBundle.h"
#include "engine/EngineComponents.h"
#include "engine/Log.h"
#include "support/EngineFixture.h"

namespace bundletest {

class BundleFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::RegisterEngineComponents();
        char pattern[] = "/tmp/bastrow-bundle-test-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        cache = dir / "cache";
        engine::AssetBundle::SetCacheDirectory(cache);
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::AssetBundle::SetCacheDirectory({});
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // The bundle folders in the cache: one per bundle alive.
    std::vector<std::filesystem::path> CachedBundles() const {
        std::vector<std::filesystem::path> out;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(cache, ec)) out.push_back(e.path());
        return out;
    }
    // Every file anywhere under the test folder but inside the cache.
    std::vector<std::string> FilesOutsideCache() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
            const std::string p = e.path().string();
            if (p.rfind(cache.string(), 0) != 0) out.push_back(p);
        }
        return out;
    }

    std::filesystem::path dir;
    std::filesystem::path cache;
    engine::LogCapture log;
};

}  // namespace bundletest

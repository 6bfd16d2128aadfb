#pragma once
// The game's content in process, headless: fresh stored settings in a folder of the test's
// own, no sound device, every component and scene of the game registered.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameContent.h"
#include "engine/Settings.h"
#include "engine/audio/AudioBackend.h"
#include "support/EngineFixture.h"

namespace testsupport {

class HeadlessGameFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        dir_ = std::filesystem::temp_directory_path() / ("bastrow-headless-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        ASSERT_TRUE(engine::Settings::Open(dir_));
        engine::AudioBackend::Install(nullptr);
        app::RegisterGameContent();
    }
    void TearDown() override {
        EngineFixture::TearDown();
        engine::Settings::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::filesystem::path dir_;
};

}  // namespace testsupport

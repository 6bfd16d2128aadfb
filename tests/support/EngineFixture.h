#pragma once
// Starts each test from an empty world at time 0 and steps frames explicitly.
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace testsupport {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }
    void TearDown() override { ResetEngine(); }

    static void ResetEngine() {
        engine::World::Get().Reset();
        engine::Application::ClearHooks();
        engine::Application::ResetQuit();
        engine::Time::Reset();
    }
    // Runs n frames of dt seconds each.
    static void Frames(long n, double dt = 1.0 / 60.0) { engine::Application::RunHeadless(n, dt); }
    static void Frame(double dt = 1.0 / 60.0) { engine::Application::Frame(dt); }
};

}  // namespace testsupport

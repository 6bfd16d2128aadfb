#pragma once
// Tween tests step frames of an exact binary fraction of a second, so that clocks and
// curve values compare exactly.
#include <gtest/gtest.h>

#include "engine/SceneObject.h"
#include "support/EngineFixture.h"
#include "tween/TweenBase.h"

namespace tweentest {

inline constexpr double kStep = 0.125;

class TweenFixture : public testsupport::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        Velloran::Bastrow::TweenBase::TweenCompleted.Clear();
        completions = 0;
        connection = Velloran::Bastrow::TweenBase::TweenCompleted.Subscribe([this] { ++completions; });
    }
    void TearDown() override {
        Velloran::Bastrow::TweenBase::TweenCompleted.Clear();
        EngineFixture::TearDown();
    }

    template <class T>
    static T* Make(const char* name = "Tween") {
        return engine::SceneObject::Create(name)->AddComponent<T>();
    }

    // Steps n frames of kStep seconds (or dt).
    static void Step(long n = 1, double dt = kStep) { Frames(n, dt); }

    int completions = 0;
    engine::Connection connection;
};

}  // namespace tweentest

/*
 * Checks the text commands that copy an object's position into one of its tweens' vectors, or move
 * the object to one. The fixture builds a camera with two tweens; a command picks the object by
 * name and the tween by index. One test follows successful commands through to the tweens and the
 * camera, the other sends bad requests and looks for the reason in the error text.
 */
#include <string>

#include "TweenFixture.h"
#include "engine/SceneManager.h"
#include "tween/ApplyTweenTransformCommand.h"
#include "tween/TweenTransforms.h"

using namespace Velloran::Bastrow;
using engine::Vector3;

namespace {

class ApplyTweenTransformCommandTest : public tweentest::TweenFixture {
protected:
    engine::SceneObject* camera = nullptr;
    TweenTransforms* glideIn = nullptr;
    TweenTransforms* glideOut = nullptr;
    void SetUp() override {
        TweenFixture::SetUp();
        camera = engine::SceneObject::Create("Main Camera");
        camera->transform().SetPosition({0, 0, -8});
        glideIn = camera->AddComponent<TweenTransforms>();
        // Added second, so index 1 reaches this tween; a call without an index reaches glideIn.
        glideOut = camera->AddComponent<TweenTransforms>();
        // Differs from the camera's position, so a copy or a move that should not happen would
        // show.
        glideIn->startingVector = {1, 1, 1};
        glideIn->endVector = {0, 0, -4};
    }
    engine::Scene& scene() { return engine::SceneManager::GetActiveScene(); }
};

}  // namespace

TEST_F(ApplyTweenTransformCommandTest, CopyAndSetCommandsReachTheChosenTween) {
    std::string error;
    ASSERT_TRUE(ApplyTweenTransformCommand(scene(), "Main Camera", "CopyTransformTo=StartingVector", &error))
        << error;
    EXPECT_EQ(glideIn->startingVector, Vector3(0, 0, -8));
    EXPECT_EQ(glideIn->CopyTransformTo, TweenTransforms::CopyTransforms::None);
    EXPECT_EQ(glideOut->startingVector, Vector3(0, 0, 0));

    ASSERT_TRUE(
        ApplyTweenTransformCommand(scene(), "Main Camera", "CopyTransformTo=EndingVector", &error, 1));
    EXPECT_EQ(glideOut->endVector, Vector3(0, 0, -8));
    ASSERT_TRUE(
        ApplyTweenTransformCommand(scene(), "Main Camera", "CopyTransformTo=DefaultVector", &error, 1));
    EXPECT_EQ(glideOut->defaultVector, Vector3(0, 0, -8));

    // glideIn's end vector still holds (0, 0, -4) because the copies above that used index 1 went
    // to glideOut, so the camera moves from z = -8 to -4.
    ASSERT_TRUE(ApplyTweenTransformCommand(scene(), "Main Camera", "SetTransformTo=EndingVector", &error));
    EXPECT_EQ(camera->transform().position(), Vector3(0, 0, -4));
    EXPECT_EQ(glideIn->SetTransformTo, TweenTransforms::SetTransforms::None);
}

TEST_F(ApplyTweenTransformCommandTest, BadRequestsChangeNothingAndSayWhy) {
    struct Case {
        const char* object;
        const char* command;
        // Zero-based: with two tweens on the camera, 2 is the first index out of range.
        int index;
        const char* reason;
    };
    // Names are matched whole and with case: "Camera" does not find "Main Camera", and
    // "startingvector" is no vector. None is refused too, although the enum has it.
    const Case cases[] = {
        {"Main Camera", "CopyTransformTo", 0, "expected CopyTransformTo=<vector>"},
        {"Main Camera", "MoveTransformTo=StartingVector", 0, "unknown editing command"},
        {"Main Camera", "SetTransformTo=None", 0, "unknown vector"},
        {"Main Camera", "SetTransformTo=startingvector", 0, "unknown vector"},
        {"Camera", "SetTransformTo=StartingVector", 0, "no object named \"Camera\""},
        {"Main Camera", "SetTransformTo=StartingVector", 2, "has 2 TweenTransforms; index 2"},
        {"Main Camera", "SetTransformTo=StartingVector", -1, "index -1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Declared inside the loop, so a message from the previous case cannot satisfy this one.
        std::string error;
        EXPECT_FALSE(ApplyTweenTransformCommand(scene(), c.object, c.command, &error, c.index));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(camera->transform().position(), Vector3(0, 0, -8));
    }
    EXPECT_FALSE(ApplyTweenTransformCommand(scene(), "Main Camera", "bogus"));  // no error text wanted
    EXPECT_EQ(glideIn->startingVector, Vector3(1, 1, 1));
}

/*
 * Checks the mapping between world and screen points and the choice of the main camera. A
 * Projection is taken from a camera for a given pixel size, while the camera's own point methods
 * take no size, so that test sets Screen first. Expected values follow from a 60 degree vertical
 * field of view and a camera looking along +z.
 */
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class CameraTest : public testsupport::EngineFixture {
protected:
    Camera* MakeCamera(Vector3 at) {
        auto* go = SceneObject::Create("Camera");
        go->transform().SetPosition(at);
        return go->AddComponent<Camera>();
    }
};

TEST_F(CameraTest, CentreOfViewLandsMidScreen) {
    Camera* cam = MakeCamera({1, 2, -8});
    Projection p = cam->GetProjection(1280, 720);
    Vector3 s = p.WorldToScreen({1, 2, 0});
    EXPECT_FLOAT_EQ(s.x, 640);
    EXPECT_FLOAT_EQ(s.y, 360);
    // Screen z is the depth in front of the camera: from -8 to 0 is 8.
    EXPECT_FLOAT_EQ(s.z, 8);
}

TEST_F(CameraTest, ZoomFollowsCameraDepth) {
    // The match glides between z -8 and -4: everything at z 0 doubles in size.
    struct Case {
        float cameraZ;
        float expectedPixelsPerUnit;
    };
    // Vertical fov 60: half height at depth d is d * tan(30); 360 px / that.
    const float k = 360.0f / std::tan(30.0f * Mathf::Deg2Rad);
    // k is about 623.5, so one unit spans about 78 px at depth 8, 156 at 4 and 312 at 2.
    for (Case c : {Case{-8, k / 8}, Case{-4, k / 4}, Case{-2, k / 2}}) {
        Camera* cam = MakeCamera({0, 0, c.cameraZ});
        Projection p = cam->GetProjection(1280, 720);
        Vector3 a = p.WorldToScreen({0, 0, 0});
        Vector3 b = p.WorldToScreen({1, 0, 0});
        EXPECT_NEAR(b.x - a.x, c.expectedPixelsPerUnit, 1e-3) << "camera z " << c.cameraZ;
        EXPECT_NEAR(p.PixelsPerUnitAt(a.z), c.expectedPixelsPerUnit, 1e-3);
    }
}

TEST_F(CameraTest, WorldYUpIsScreenYDown) {
    Projection p = MakeCamera({0, 0, -5})->GetProjection(800, 600);
    // 300 and 400 are the middle of the 800x600 view.
    EXPECT_LT(p.WorldToScreen({0, 1, 0}).y, 300);
    EXPECT_GT(p.WorldToScreen({1, 0, 0}).x, 400);
}

TEST_F(CameraTest, ScreenToWorldInvertsWorldToScreen) {
    Camera* cam = MakeCamera({0.5f, -1, -6});
    // The roll tilts the view against the world axes, so the inverse has to undo rotation as well
    // as perspective.
    cam->transform().SetEulerAngles({0, 0, 15});
    Screen::SetSize(1280, 720);
    for (Vector3 w : {Vector3{0, 0, 0}, Vector3{2, -1.5f, 0}, Vector3{-3, 2, 1}}) {
        Vector3 s = cam->WorldToScreenPoint(w);
        // s still carries its depth in z; without it a screen point would match a whole ray of
        // world points.
        Vector3 back = cam->ScreenToWorldPoint(s);
        EXPECT_NEAR(back.x, w.x, 1e-4);
        EXPECT_NEAR(back.y, w.y, 1e-4);
        EXPECT_NEAR(back.z, w.z, 1e-4);
    }
}

TEST_F(CameraTest, MainIsFirstActiveEnabledCamera) {
    Camera* a = MakeCamera({0, 0, -8});
    Camera* b = MakeCamera({0, 0, -4});
    EXPECT_EQ(Camera::main(), a);
    // A disabled component and an inactive object each rule a camera out; with both out, main() is
    // null.
    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    b->sceneObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace

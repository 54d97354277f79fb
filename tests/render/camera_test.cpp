// Camera data without GL: layer distances, projection of points, the main camera.
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "support/engine_fixture.h"

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::freshEngine();
        ASSERT_TRUE(eng::engine().loadSceneNow("render_box"));
        cam = eng::findObjectOfType<eng::Camera>();
        ASSERT_TRUE(cam);
    }
    void TearDown() override { eng::engine().reset(); }
    eng::Camera* cam = nullptr;
};

TEST_F(CameraTest, LayerDistancesOfZeroFallBackToTheFarPlane) {
    std::vector<float> table(32, 0.0f);
    table[9] = 100;
    table[14] = 150;
    table[20] = 5000;  // beyond the far plane: the far plane still ends the view
    cam->layerCullDistances = table;
    EXPECT_FLOAT_EQ(cam->cullDistance(9), 100);
    EXPECT_FLOAT_EQ(cam->cullDistance(14), 150);
    EXPECT_FLOAT_EQ(cam->cullDistance(0), cam->farClipPlane);
    EXPECT_FLOAT_EQ(cam->cullDistance(20), cam->farClipPlane);
    cam->layerCullDistances = {0, 7};  // a short table: the rest count as 0
    EXPECT_FLOAT_EQ(cam->cullDistance(1), 7);
    EXPECT_FLOAT_EQ(cam->cullDistance(31), cam->farClipPlane);
}

TEST_F(CameraTest, PointsAheadProjectIntoTheViewportWithRightOnTheRight) {
    const eng::vec3 centre = cam->worldToViewportPoint({0, 0, 5}, 4.0f / 3.0f);
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.z, 5.0f, 1e-5f);
    const eng::vec3 right = cam->worldToViewportPoint({2, 1, 5}, 4.0f / 3.0f);
    EXPECT_GT(right.x, 0.5f);
    EXPECT_GT(right.y, 0.5f);
    cam->transform().setEulerAngles({0, 90, 0});  // now looking along +X
    EXPECT_NEAR(cam->worldToViewportPoint({5, 0, 0}, 1.0f).x, 0.5f, 1e-5f);
    EXPECT_GT(cam->worldToViewportPoint({5, 0, -1}, 1.0f).x, 0.5f);  // -Z is on the right now
}

TEST_F(CameraTest, MainCameraIsTheLiveOneTaggedMainCamera) {
    EXPECT_EQ(eng::Camera::main(), cam);
    cam->setEnabled(false);
    EXPECT_EQ(eng::Camera::main(), nullptr);
}

}  // namespace

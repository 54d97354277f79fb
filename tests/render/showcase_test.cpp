// The render showcase scene loads and runs headless, and on a context shows sky, ground and the
// red tractor where they belong, with its textures and meshes made when it loads.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/terrain.h"
#include "render/gl_session.h"
#include "support/engine_fixture.h"

namespace {

// Runs the scene for a stretch of engine time before checking it, so errors logged during updates
// count as well as those from loading. The particle total is summed over every system in the
// scene, so no single emitter has to reach 50.
TEST(Showcase, LoadsAndRunsHeadlessWithoutErrors) {
    test_support::freshEngine(test_support::gameContentDir());
    std::string error;
    ASSERT_TRUE(eng::engine().loadSceneNow("RenderShowcase", &error)) << error;
    eng::engine().advance(1.0);
    // Leaving off the first letter matches both "error" and "Error".
    for (const std::string& line : eng::log().recent()) EXPECT_EQ(line.find("rror"), std::string::npos) << line;
    auto* terrain = eng::findObjectOfType<eng::Terrain>();
    ASSERT_TRUE(terrain);
    EXPECT_NEAR(terrain->groundHeight(0, 7.5f), 0.0f, 0.05f);  // the tractor stands on flat road bed
    int live = 0;
    for (auto* ps : eng::findObjectsOfType<eng::ParticleSystem>()) live += ps->particleCount();
    EXPECT_GT(live, 50);
    eng::engine().reset();
}

using render_test::GlTest;
using render_test::pixel;

TEST_P(GlTest, ShowcaseShowsSkyGroundAndTheRedTractor) {
    eng::engine().contentDir = TRACTOR_SOURCE_DIR "/content";
    eng::Quality::setLevel(4, true);
    const eng::PixelImage img = shoot("RenderShowcase");
    keep(img, "showcase");
    // Image rows count down from the top, so row 3 is sky and kHeight - 60 is near the bottom
    // edge.
    const auto sky = pixel(img, kWidth / 2, 3);
    EXPECT_GT(sky.b, sky.r + 40) << "blue sky at the top";
    const auto grass = pixel(img, 20, kHeight - 60);
    EXPECT_GT(grass.g, grass.b + 40) << "green grass at the bottom left";
    const auto& cam = *eng::Camera::main();
    eng::SceneObject* hood = eng::engine().find("Tractor/Hood");
    ASSERT_TRUE(hood);
    // The point is 0.3 above the hood's origin in its own space. The cast keeps the aspect ratio
    // from being an integer division.
    const eng::vec3 v = cam.worldToViewportPoint(hood->transform.transformPoint({0, 0.3f, 0}), float(kWidth) / kHeight);
    // Viewport y grows upwards and image rows downwards, hence the flip: v.y = 0.75 samples the
    // row a quarter of the way down.
    const auto red = pixel(img, static_cast<int>(v.x * kWidth), static_cast<int>((1 - v.y) * kHeight));
    EXPECT_GT(red.r, red.g + 60) << "the tractor's red hood";
}

TEST_P(GlTest, AScenesTexturesAndMeshesAreMadeWhenItLoadsNotWhileItIsDrawn) {
    eng::engine().contentDir = TRACTOR_SOURCE_DIR "/content";
    ASSERT_TRUE(eng::engine().loadSceneNow("RenderShowcase"));
    // Several frames, so that anything put off past the first one is caught too.
    for (int i = 0; i < 3; ++i) {
        eng::engine().frame(1.0f / 60.0f);
        EXPECT_EQ(eng::graphics().stats().created, 0) << "frame " << i;
    }
    // Shows that the zero counts above did not come from drawing nothing.
    EXPECT_GT(eng::graphics().stats().drawCalls, 5);
    // What arrives after the load is made when it is first drawn.
    eng::SceneObject* o = eng::engine().activeScene()->createObject("Late");
    const eng::Transform& cam = eng::Camera::main()->transform();
    // Straight ahead of the camera, so the new object is in view to be drawn.
    o->transform.setPosition(cam.position() + cam.forward() * 4.0f);
    auto* mr = o->add<eng::MeshRenderer>();
    mr->mesh = "capsule";
    mr->material.texture = "checker";
    eng::engine().frame(1.0f / 60.0f);
    EXPECT_GE(eng::graphics().stats().created, 1);
    // The count covers one frame, so it falls back to zero once the capsule's resources are
    // reused.
    eng::engine().frame(1.0f / 60.0f);
    EXPECT_EQ(eng::graphics().stats().created, 0);
}

}  // namespace

// Screenshots of the fixture scenes on both kinds of context, checked at sampled pixels.
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/quality.h"
#include "platform/render/render_settings.h"
#include "platform/render/texture.h"
#include "render/gl_session.h"

namespace {

using render_test::GlTest;
using render_test::near;
using render_test::pixel;
using render_test::Rgb;

constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0};

/// Pixel of a world point seen by `cam` in an image of the test's size (origin top left).
glm::ivec2 pixelOf(const eng::Camera& cam, eng::vec3 world, int width, int height) {
    const eng::vec3 v = cam.worldToViewportPoint(world, static_cast<float>(width) / height);
    return {static_cast<int>(v.x * width), static_cast<int>((1.0f - v.y) * height)};
}

TEST_P(GlTest, BoxesAppearWhereTheCameraLooksWithTheirColours) {
    const eng::PixelImage img = shoot("render_box");
    keep(img, "box");
    ASSERT_EQ(img.width, kWidth);
    ASSERT_EQ(img.height, kHeight);
    // Straight ahead: the middle of the picture. The green box is to the right (+X is right):
    // its centre (2, 0, 5) projects to x = 160 + 160 * (2/5) / tan(30 deg) / (4/3) = 243.
    EXPECT_TRUE(near(pixel(img, 160, 120), kRed));
    EXPECT_TRUE(near(pixel(img, 243, 120), kGreen));
    EXPECT_TRUE(near(pixel(img, 80, 120), kBlack));   // left of the red box: background
    EXPECT_TRUE(near(pixel(img, 160, 20), kBlack));   // above it
    EXPECT_TRUE(near(pixel(img, 160, 230), kBlack));  // below it
}

TEST_P(GlTest, ACameraWithoutFogSeesThroughTheScenesFog) {
    ASSERT_TRUE(eng::engine().loadSceneNow("render_box"));
    eng::SceneObject* look = eng::engine().find("Look");
    ASSERT_TRUE(look);
    auto* settings = look->get<eng::SceneLook>();
    settings->fog = eng::FogMode::Linear;  // everything beyond a metre is all fog
    settings->fogStart = 0.0f;
    settings->fogEnd = 1.0f;
    settings->fogColor = {0, 0, 1, 1};
    look->setActive(false);
    look->setActive(true);
    EXPECT_TRUE(near(pixel(frameAndCapture(), 160, 120), Rgb{0, 0, 255}));
    eng::engine().find("Camera")->get<eng::Camera>()->fog = false;
    EXPECT_TRUE(near(pixel(frameAndCapture(), 160, 120), kRed));
}

TEST_P(GlTest, LowQualityFogsAGroundOfLongTrianglesAsThePixelsDistanceSays) {
    // Low's fog per vertex must not reach a ground whose two triangles run hundreds of metres
    // past the camera: their corners' fog interpolated would fog the ground at its feet.
    ASSERT_TRUE(eng::engine().loadSceneNow("render_box"));
    eng::SceneObject* look = eng::engine().find("Look");
    ASSERT_TRUE(look);
    auto* settings = look->get<eng::SceneLook>();
    settings->fog = eng::FogMode::Exponential;
    settings->fogDensity = 0.05f;
    settings->fogColor = {0, 0, 1, 1};
    look->setActive(false);
    look->setActive(true);
    auto* ground = eng::engine().activeScene()->createObject("Ground");
    ground->transform.setPosition({0, -1.5f, 0});
    ground->transform.setLocalScale({400, 1, 400});
    auto* mr = ground->add<eng::MeshRenderer>();
    mr->mesh = "plane";
    mr->material.shader = eng::ShaderKind::Unlit;
    mr->material.color = {0, 1, 0, 1};
    eng::Quality::setLevel(3, true);  // fog per pixel
    const eng::PixelImage high = frameAndCapture();
    eng::Quality::setLevel(1, true);
    const eng::PixelImage low = frameAndCapture();
    // The ground about 3 m ahead (85% green) and 10 m ahead (60%).
    for (const int y : {230, 150}) {
        const Rgb l = pixel(low, 40, y), h = pixel(high, 40, y);
        EXPECT_NEAR(l.g, h.g, 8) << "row " << y;
        EXPECT_NEAR(l.b, h.b, 10) << "row " << y;
    }
    EXPECT_GT(pixel(low, 40, 230).g, 220);
}

TEST_P(GlTest, DisabledCameraDrawsNothing) {
    ASSERT_TRUE(eng::engine().loadSceneNow("render_box"));
    eng::findObjectOfType<eng::Camera>()->setEnabled(false);
    const eng::PixelImage img = frameAndCapture();
    keep(img, "disabled_camera");
    for (int x : {20, 160, 243, 300}) EXPECT_TRUE(near(pixel(img, x, 120), kBlack)) << "x " << x;
}

TEST_P(GlTest, HiddenRendererIsNotDrawn) {
    ASSERT_TRUE(eng::engine().loadSceneNow("render_box"));
    eng::engine().find("RedBox")->get<eng::MeshRenderer>()->setEnabled(false);
    const eng::PixelImage img = frameAndCapture();
    EXPECT_TRUE(near(pixel(img, 160, 120), kBlack));
    EXPECT_TRUE(near(pixel(img, 243, 120), kGreen));
}

TEST_P(GlTest, CamerasDrawInDepthOrderIntoTheirViewports) {
    ASSERT_TRUE(eng::engine().loadSceneNow("render_box"));
    // A second camera on the right half, drawn later, clears to blue and sees nothing else
    // (its culling mask leaves out layer 0).
    eng::SceneObject* o = eng::engine().activeScene()->createObject("SecondCamera");
    auto* second = o->add<eng::Camera>();
    second->rect = {0.5f, 0.0f, 0.5f, 1.0f};
    second->depth = 1.0f;
    second->clearFlags = eng::CameraClear::SolidColor;
    second->backgroundColor = {0, 0, 1, 1};
    second->cullingMask = ~1;
    const eng::PixelImage img = frameAndCapture();
    keep(img, "two_cameras");
    EXPECT_TRUE(near(pixel(img, 150, 120), kRed));            // first camera, left half
    EXPECT_TRUE(near(pixel(img, 243, 120), Rgb{0, 0, 255}));  // second camera covers the green box
    second->depth = -1.0f;                                    // now drawn first: the main camera wins
    const eng::PixelImage again = frameAndCapture();
    EXPECT_TRUE(near(pixel(again, 243, 120), kGreen));
}

TEST_P(GlTest, LayerCullDistanceHidesOnlyFarObjectsOfThatLayer) {
    const eng::PixelImage img = shoot("render_cull");
    keep(img, "cull");
    const auto& cam = *eng::findObjectOfType<eng::Camera>();
    const auto nearBox = pixelOf(cam, {-15, 0, 50}, kWidth, kHeight);
    const auto farBox = pixelOf(cam, {0, 0, 150}, kWidth, kHeight);
    const auto farLayer0 = pixelOf(cam, {45, 0, 150}, kWidth, kHeight);
    EXPECT_TRUE(near(pixel(img, nearBox.x, nearBox.y), kRed)) << "near layer-9 box";
    EXPECT_TRUE(near(pixel(img, farBox.x, farBox.y), kBlack)) << "far layer-9 box";
    EXPECT_TRUE(near(pixel(img, farLayer0.x, farLayer0.y), kGreen)) << "far layer-0 box";
    EXPECT_GE(eng::graphics().stats().culled, 1);

    // Without its own limit the layer goes out to the far plane.
    eng::findObjectOfType<eng::Camera>()->layerCullDistances[9] = 0.0f;
    const eng::PixelImage all = frameAndCapture();
    EXPECT_TRUE(near(pixel(all, farBox.x, farBox.y), Rgb{0, 0, 255}));

    // The quality level scales the layers' distances: at Low (x0.75) a box 90 m out on a 100 m
    // layer is left out, at Very High it shows.
    eng::findObjectOfType<eng::Camera>()->layerCullDistances[9] = 100.0f;
    eng::engine().find("NearLayer9")->transform.setPosition({-15, 0, 90});
    const auto at90 = pixelOf(cam, {-15, 0, 90}, kWidth, kHeight);
    const eng::PixelImage low = frameAndCapture();
    EXPECT_TRUE(near(pixel(low, at90.x, at90.y), kBlack)) << "quality 1";
    eng::Quality::setLevel(4, true);
    const eng::PixelImage high = frameAndCapture();
    EXPECT_TRUE(near(pixel(high, at90.x, at90.y), kRed)) << "quality 4";
}

TEST_P(GlTest, SuperSizedCaptureHasFourTimesTheScreenSize) {
    const eng::PixelImage img = shoot("render_box", 4);
    ASSERT_EQ(img.width, 4 * kWidth);
    ASSERT_EQ(img.height, 4 * kHeight);
    EXPECT_TRUE(near(pixel(img, 4 * 160, 4 * 120), kRed));
    EXPECT_TRUE(near(pixel(img, 4 * 243, 4 * 120), kGreen));
    EXPECT_TRUE(near(pixel(img, 4 * 80, 4 * 120), kBlack));
}

TEST_P(GlTest, CaptureMultiplesAreCappedAtTheFramebufferLimit) {
    GLint rb = 0, tex = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &rb);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &tex);
    const int limit = std::min(rb, tex);
    EXPECT_EQ(renderer->fittingCaptureMultiple(4), std::min(4, limit / kWidth));
    for (int wanted : {0, 1, 8, 1000}) {
        const int m = renderer->fittingCaptureMultiple(wanted);
        EXPECT_GE(m, 1) << wanted;
        EXPECT_LE(m, 8) << wanted;
        EXPECT_LE(m * kWidth, limit) << wanted;
    }
}

TEST_P(GlTest, CaptureWritesAReadablePng) {
    ASSERT_TRUE(eng::engine().loadSceneNow("render_box"));
    eng::engine().frame(1.0f / 60.0f);
    const std::string file = shotsDir() + "/capture_" + render_test::contextName(GetParam()) + ".png";
    std::string error;
    ASSERT_TRUE(renderer->capture(file, 2, &error)) << error;
    eng::PixelImage back;
    ASSERT_TRUE(eng::loadImage(file, back, &error)) << error;
    EXPECT_EQ(back.width, 2 * kWidth);
    EXPECT_TRUE(near(pixel(back, 320, 240), kRed));
}

TEST_P(GlTest, ATextureLargerThanTheGpuTakesIsDrawnSmallerAndNamed) {
    ASSERT_TRUE(eng::engine().loadSceneNow("render_box"));
    GLint max = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
    // A content folder of the test's own, with a white picture one pixel wider than that.
    const std::filesystem::path content = shotsDir() + "/oversize_" + render_test::contextName(GetParam());
    std::filesystem::create_directories(content / "textures");
    eng::PixelImage wide;
    wide.width = max + 1;
    wide.height = 2;
    wide.rgba.assign(static_cast<size_t>(wide.width) * wide.height * 4, 255);
    ASSERT_TRUE(eng::savePng(content / "textures" / "wide.png", wide));
    eng::engine().contentDir = content;
    eng::engine().find("RedBox")->get<eng::MeshRenderer>()->material.texture = "wide.png";
    // The upload failed before, and the GL error surfaced in the capture ("GL error 1281").
    EXPECT_TRUE(near(pixel(frameAndCapture(), 160, 120), kRed));
    const std::string said = "texture wide.png: " + std::to_string(max + 1) + "x2 pixels, more than the " +
                             std::to_string(max) + " this GPU takes; drawn at " + std::to_string(max) + "x1";
    EXPECT_NE(std::find(eng::log().recent().begin(), eng::log().recent().end(), said), eng::log().recent().end())
        << said;
}

TEST_P(GlTest, RequestedCaptureIsWrittenAtTheEndOfTheFrame) {
    ASSERT_TRUE(eng::engine().loadSceneNow("render_box"));
    const std::string file = shotsDir() + "/requested_" + render_test::contextName(GetParam()) + ".png";
    std::filesystem::remove(file);
    renderer->requestCapture(file, 1);
    eng::engine().frame(1.0f / 60.0f);
    eng::PixelImage back;
    ASSERT_TRUE(eng::loadImage(file, back));
    EXPECT_TRUE(near(pixel(back, 160, 120), kRed));
}

TEST_P(GlTest, OverlaysDrawOverTheSceneAtTheCaptureScale) {
    ASSERT_TRUE(eng::engine().loadSceneNow("render_box"));
    std::vector<eng::OverlayTarget> seen;
    const int id = renderer->addOverlay([&](const eng::OverlayTarget& t) {
        seen.push_back(t);
        // Paint a 10 x 10 screen-pixel white square in the bottom left corner.
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, static_cast<int>(10 * t.scale), static_cast<int>(10 * t.scale));
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    });
    const eng::PixelImage img = frameAndCapture(2);
    renderer->removeOverlay(id);
    ASSERT_EQ(seen.size(), 2u);  // the screen, then the capture
    EXPECT_FALSE(seen[0].capture);
    EXPECT_EQ(seen[0].width, kWidth);
    EXPECT_TRUE(seen[1].capture);
    EXPECT_EQ(seen[1].width, 2 * kWidth);
    EXPECT_FLOAT_EQ(seen[1].scale, 2.0f);
    EXPECT_TRUE(near(pixel(img, 5, 2 * kHeight - 5), Rgb{255, 255, 255}));
    EXPECT_TRUE(near(pixel(img, 25, 2 * kHeight - 25), kBlack));
    EXPECT_TRUE(near(pixel(img, 320, 240), kRed));
}

TEST_P(GlTest, RenderTargetCameraFillsANamedTexture) {
    ASSERT_TRUE(eng::engine().loadSceneNow("render_box"));
    auto* cam = eng::findObjectOfType<eng::Camera>();
    EXPECT_EQ(renderer->texture("Minimap"), 0u);
    cam->targetTexture = "Minimap";
    cam->targetSize = {64, 48};
    const eng::PixelImage img = frameAndCapture();
    EXPECT_NE(renderer->texture("Minimap"), 0u);
    EXPECT_TRUE(near(pixel(img, 160, 120), kBlack));  // the screen has no camera left
    EXPECT_NE(renderer->texture("checker"), 0u);      // named textures are there for the UI too
}

TEST_P(GlTest, RenderTargetCameraDrawsEveryNthFrameAndKeepsItsPicture) {
    ASSERT_TRUE(eng::engine().loadSceneNow("render_box"));
    auto* cam = eng::findObjectOfType<eng::Camera>();
    cam->targetTexture = "Minimap";
    cam->targetSize = {64, 48};
    cam->drawInterval = 3;
    std::vector<int> passes;
    for (int i = 0; i < 7; ++i) {
        eng::engine().frame(1.0f / 60.0f);
        passes.push_back(eng::graphics().stats().cameras);
    }
    // The first frame fills the new target; then one frame in three.
    EXPECT_EQ(passes.front(), 1);
    EXPECT_EQ(std::count(passes.begin(), passes.end(), 1), 3);
    EXPECT_NE(renderer->texture("Minimap"), 0u);
}

TEST_P(GlTest, ScaledBuffersKeepTheScreenSizeAndThePicture) {
    eng::graphics().resizeBuffers(0.5f, 0.5f);
    ASSERT_TRUE(eng::engine().loadSceneNow("render_box"));
    eng::engine().frame(1.0f / 60.0f);
    EXPECT_EQ(eng::graphics().scaledWidth(), kWidth / 2);
    EXPECT_EQ(eng::graphics().screenWidth(), kWidth);
    const eng::PixelImage img = frameAndCapture();
    EXPECT_EQ(img.width, kWidth);
    EXPECT_TRUE(near(pixel(img, 160, 120), kRed));
}

TEST_P(GlTest, HighQualityCastsShadowsAndLowDoesNot) {
    ASSERT_TRUE(eng::engine().loadSceneNow("render_lit"));
    const auto& cam = *eng::findObjectOfType<eng::Camera>();
    // The sun shines along its +Z: pitched down 50 degrees, turned -60: the pillar's shadow
    // falls to the camera's left-front; sample the ground 3 m along it from the pillar's foot.
    const eng::vec3 sunDir = eng::fromEuler(50, -60, 0) * eng::vec3(0, 0, 1);
    const eng::vec3 along = glm::normalize(eng::vec3(sunDir.x, 0, sunDir.z));
    const auto inShadow = pixelOf(cam, along * 3.0f, kWidth, kHeight);
    const auto open = pixelOf(cam, -along * 3.0f, kWidth, kHeight);

    eng::Quality::setLevel(1, true);
    const eng::PixelImage low = frameAndCapture();
    const int lowCalls = eng::graphics().stats().drawCalls;
    eng::Quality::setLevel(4, true);
    const eng::PixelImage high = frameAndCapture();
    const int highCalls = eng::graphics().stats().drawCalls;
    keep(low, "quality1");
    keep(high, "quality4");
    const Rgb lowShadow = pixel(low, inShadow.x, inShadow.y), highShadow = pixel(high, inShadow.x, inShadow.y);
    const Rgb highOpen = pixel(high, open.x, open.y);
    EXPECT_LT(highShadow.r, lowShadow.r - 40) << "shadow at quality 4";
    EXPECT_LT(highShadow.r, highOpen.r - 40) << "shadowed ground darker than open ground";
    EXPECT_GT(highCalls, lowCalls);  // the shadow pass
}

TEST_P(GlTest, LookNamesTheSunThatLightsTheScene) {
    ASSERT_TRUE(eng::engine().loadSceneNow("render_lit"));
    // A red evening sun enabled after the white one: only a look that names it makes it light
    // the ground; switched off, the first sun takes over again.
    eng::Scene& s = *eng::engine().activeScene();
    eng::SceneObject* evening = s.createObject("Evening");
    evening->transform.setEulerAngles({50, -60, 0});
    auto* red = evening->add<eng::Light>();
    red->color = {1.0f, 0.1f, 0.05f, 1.0f};
    const auto groundAt = pixelOf(*eng::findObjectOfType<eng::Camera>(), {-3, 0, -3}, kWidth, kHeight);
    auto ground = [&] {
        const eng::PixelImage img = frameAndCapture();
        return pixel(img, groundAt.x, groundAt.y);
    };
    const Rgb white = ground();
    EXPECT_LT(std::abs(white.r - white.g), 20) << "the first sun lights the ground";

    eng::SceneObject* lookObject = s.createObject("EveningLook");
    lookObject->setActive(false);
    lookObject->add<eng::SceneLook>()->sun = red;
    lookObject->get<eng::SceneLook>()->fog = eng::FogMode::Off;
    lookObject->setActive(true);
    const Rgb evened = ground();
    EXPECT_GT(evened.r, evened.g + 50) << "the look's sun lights the ground";

    evening->setActive(false);
    EXPECT_EQ(eng::RenderSettings::of(s).sun, nullptr);
    const Rgb again = ground();
    EXPECT_LT(std::abs(again.r - again.g), 20) << "back to the first sun";
}

TEST_P(GlTest, PointLightLightsOnlyTheGroundAroundIt) {
    // Frames with and without local lights take different shader variants.
    ASSERT_TRUE(eng::engine().loadSceneNow("render_lit"));
    const eng::Camera& cam = *eng::findObjectOfType<eng::Camera>();
    const auto under = pixelOf(cam, {-3, 0, -3}, kWidth, kHeight), away = pixelOf(cam, {3, 0, -3}, kWidth, kHeight);
    const eng::PixelImage before = frameAndCapture();
    eng::SceneObject* lamp = eng::engine().activeScene()->createObject("Lamp");
    lamp->transform.setPosition({-3, 1, -3});
    auto* light = lamp->add<eng::Light>();
    light->type = eng::LightType::Point;
    light->color = {1.0f, 0.2f, 0.1f, 1.0f};
    light->intensity = 3.0f;
    light->range = 3.0f;
    const eng::PixelImage lit = frameAndCapture();
    EXPECT_GT(pixel(lit, under.x, under.y).r, pixel(before, under.x, under.y).r + 30);
    EXPECT_LT(std::abs(pixel(lit, away.x, away.y).r - pixel(before, away.x, away.y).r), 3);
    lamp->setActive(false);
    const eng::PixelImage after = frameAndCapture();
    EXPECT_LT(std::abs(pixel(after, under.x, under.y).r - pixel(before, under.x, under.y).r), 3);
}

TEST_P(GlTest, LowQualityKeepsTheColoursOfTheOtherLevels) {
    // Very Low to Medium convert colours to and from linear light by square roots instead of
    // pow: the same colours, from the dark end to the bright one, as the levels above.
    ASSERT_TRUE(eng::engine().loadSceneNow("render_box"));
    auto* box = eng::engine().activeScene()->createObject("Swatch");
    box->transform.setPosition({0, 0, 3});
    auto* mr = box->add<eng::MeshRenderer>();
    mr->material.shader = eng::ShaderKind::Unlit;
    for (float v : {0.02f, 0.1f, 0.3f, 0.55f, 0.9f}) {
        mr->material.color = {v, 0.5f * v, 1.0f - v, 1.0f};
        eng::Quality::setLevel(1, true);
        const Rgb low = pixel(frameAndCapture(), 160, 120);
        eng::Quality::setLevel(3, true);
        const Rgb high = pixel(frameAndCapture(), 160, 120);
        EXPECT_NEAR(low.r, high.r, 1) << v;
        EXPECT_NEAR(low.g, high.g, 1) << v;
        EXPECT_NEAR(low.b, high.b, 1) << v;
        EXPECT_NEAR(low.r, v * 255.0f, 2) << v;
    }
}

TEST_P(GlTest, EqualMeshesAndMaterialsShareOneDrawCall) {
    ASSERT_TRUE(eng::engine().loadSceneNow("render_box"));
    eng::Scene& s = *eng::engine().activeScene();
    for (int i = 0; i < 50; ++i) {
        eng::SceneObject* o = s.createObject("Crate" + std::to_string(i));
        o->transform.setPosition({-3.0f + 0.12f * i, -1.5f, 8.0f});
        o->transform.setLocalScale(eng::vec3(0.1f));
        auto* mr = o->add<eng::MeshRenderer>();
        mr->material.shader = eng::ShaderKind::Unlit;
        mr->material.color = {0.2f, 0.4f, 0.9f, 1};
    }
    eng::engine().frame(1.0f / 60.0f);
    // Red box, green box, and the fifty crates as one instanced call.
    EXPECT_EQ(eng::graphics().stats().drawCalls, 3);
    EXPECT_EQ(eng::graphics().stats().visible, 52);
}

TEST_P(GlTest, LowQualityDrawsFarRoundPrimitivesCoarse) {
    ASSERT_TRUE(eng::engine().loadSceneNow("render_box"));
    auto* post = eng::engine().activeScene()->createObject("Post");
    auto* mr = post->add<eng::MeshRenderer>();
    mr->mesh = "cylinder";
    const int boxes = 2 * 12;
    const int whole = static_cast<int>(eng::primitiveMesh("cylinder")->indices.size() / 3);
    const int coarse = static_cast<int>(eng::coarsePrimitive(eng::primitiveMesh("cylinder").get())->indices.size() / 3);
    struct Case {
        int level;
        float z;
        int triangles;
    };
    // 1 m across: coarse from 20 times its bounds' radius (0.87 m) on, at Low and Very Low only.
    for (const Case& c : {Case{1, 30.0f, boxes + coarse}, Case{0, 30.0f, boxes + coarse}, Case{1, 12.0f, boxes + whole},
                          Case{2, 30.0f, boxes + whole}}) {
        eng::Quality::setLevel(c.level, true);
        post->transform.setPosition({-4.0f, 0.0f, c.z});
        eng::engine().frame(1.0f / 60.0f);
        EXPECT_EQ(eng::graphics().stats().triangles, c.triangles) << c.level << " at " << c.z;
    }
}

TEST_P(GlTest, FrameTimingsArriveWithTheirFrequencies) {
    ASSERT_TRUE(eng::engine().loadSceneNow("render_box"));
    EXPECT_NE(eng::graphics().cpuTimerFrequency(), 0u);
    EXPECT_NE(eng::graphics().gpuTimerFrequency(), 0u);  // Mesa has timer queries on both
    for (int i = 0; i < 8; ++i) eng::engine().frame(1.0f / 60.0f);
    eng::graphics().captureFrameTimings();
    eng::FrameTiming t[2];
    ASSERT_EQ(eng::graphics().getLatestTimings(2, t), 2u);
    EXPECT_GT(t[0].cpuFrameTime, 0.0);
    EXPECT_GT(t[0].gpuFrameTime, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Contexts, GlTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(render_test::contextName(info.param)); });

}  // namespace

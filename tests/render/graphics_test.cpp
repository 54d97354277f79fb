// Headless graphics answers: scaled buffers, frame timings, quality levels.
#include "platform/render/graphics.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/render/quality.h"
#include "platform/render/texture.h"

namespace {

TEST(Graphics, ScaledBuffersClampAndRoundUp) {
    eng::Graphics g;
    g.setScreenSize(1280, 721);
    EXPECT_EQ(g.scaledWidth(), 1280);
    g.resizeBuffers(0.7f, 0.5f);
    EXPECT_EQ(g.scaledWidth(), 896);
    EXPECT_EQ(g.scaledHeight(), 361);  // ceil(360.5)
    g.resizeBuffers(0.0f, 3.0f);
    EXPECT_FLOAT_EQ(g.widthScaleFactor(), 0.1f);
    EXPECT_FLOAT_EQ(g.heightScaleFactor(), 1.0f);
}

TEST(Graphics, HeadlessTimingIsUnsupportedAndEmpty) {
    eng::Graphics g;
    EXPECT_EQ(g.cpuTimerFrequency(), 0u);
    EXPECT_EQ(g.gpuTimerFrequency(), 0u);
    g.captureFrameTimings();
    eng::FrameTiming t[2];
    EXPECT_EQ(g.getLatestTimings(2, t), 0u);
}

TEST(Graphics, LatestTimingsComeNewestFirstFromTheLastCapture) {
    eng::Graphics g;
    for (int i = 1; i <= 20; ++i) g.recordFrame({static_cast<double>(i), 2.0 * i});
    g.captureFrameTimings();
    g.recordFrame({99, 99});  // after the capture: not seen until the next one
    eng::FrameTiming t[3];
    ASSERT_EQ(g.getLatestTimings(3, t), 3u);
    EXPECT_DOUBLE_EQ(t[0].cpuFrameTime, 20);
    EXPECT_DOUBLE_EQ(t[1].cpuFrameTime, 19);
    EXPECT_DOUBLE_EQ(t[2].gpuFrameTime, 36);
}

TEST(Quality, LowAndHighDifferInCostAndCheapChangesApplyAtOnce) {
    eng::Quality::setLevel(1, true);
    const eng::QualityLevel low = eng::Quality::current();
    eng::Quality::setLevel(4, false);
    const eng::QualityLevel& high = eng::Quality::current();
    EXPECT_EQ(eng::Quality::level(), 4);
    EXPECT_EQ(low.shadowResolution, 0);
    EXPECT_GT(high.shadowResolution, 0);
    EXPECT_GT(high.msaa, low.msaa);
    EXPECT_GT(high.drawDistance, low.drawDistance);
    EXPECT_GT(high.particleBudget, low.particleBudget);
    // Anti-aliasing waits for the next buffer reallocation without applyExpensiveChanges.
    EXPECT_EQ(eng::Quality::buffers().msaa, low.msaa);
    eng::Quality::adoptBufferSettings();
    EXPECT_EQ(eng::Quality::buffers().msaa, high.msaa);
    eng::Quality::setLevel(99, true);
    EXPECT_EQ(eng::Quality::level(), eng::Quality::count() - 1);
    EXPECT_EQ(eng::Quality::names()[1], "Low");
    // Anisotropic and trilinear filtering are off at low quality (anisotropy on software GL at
    // any level).
    EXPECT_EQ(low.anisotropy, 0);
    EXPECT_GT(eng::Quality::at(4).anisotropy, 0);
    EXPECT_FALSE(low.trilinear);
    EXPECT_TRUE(eng::Quality::at(4).trilinear);
    // A level the game has set is not replaced by the renderer's recommendation.
    eng::Quality::setLevel(3, true);
    eng::Quality::setRecommendedLevel(1);
    EXPECT_EQ(eng::Quality::recommendedLevel(), 1);
    EXPECT_EQ(eng::Quality::level(), 3);
    eng::Quality::setLevel(2, true);
}

TEST(AutoRenderScale, FollowsTheFrameTimeBetweenHalfAndTheRequestedScale) {
    eng::Graphics g;
    g.setScreenSize(1280, 720);
    const double target = g.targetFrameMs();
    EXPECT_NEAR(target, 1000.0 / 30.0, 1e-9);
    auto frames = [&](int n, double ms) {
        for (int i = 0; i < n; ++i) g.frameShown(ms);
    };
    const int window = eng::AutoRenderScale::kWindow;
    frames(10 * window, target * 3.0);
    EXPECT_FLOAT_EQ(g.widthScaleFactor(), 1.0f) << "off by default";
    g.setAutoScale(true);
    struct Case {
        double frameMs;
        int windows;
        float scale;
    };
    const Case cases[] = {
        {target * 1.3, 1, 0.9f},                             // a little slow: one step
        {target * 2.0, 1, 0.7f},                             // far too slow: two steps
        {target * 3.0, 10, 0.5f},                            // never below half size
        {target * 0.9, 20, 0.5f},                            // near the target: stays
        {target * 0.5, 3, 0.5f},                             // room to spare, but not for long enough yet
        {target * 0.5, 1, 0.6f},  {target * 0.5, 40, 1.0f},  // back to full size, never above
    };
    for (const Case& c : cases) {
        frames(c.windows * window, c.frameMs);
        EXPECT_NEAR(g.widthScaleFactor(), c.scale, 1e-6f) << c.frameMs << " ms for " << c.windows << " windows";
        EXPECT_NEAR(g.heightScaleFactor(), c.scale, 1e-6f);
    }
    // The requested scale is the ceiling.
    g.resizeBuffers(0.8f, 0.8f);
    EXPECT_FLOAT_EQ(g.widthScaleFactor(), 0.8f);
    EXPECT_EQ(g.scaledWidth(), 1024);
    frames(2 * window, target * 2.0);
    EXPECT_NEAR(g.widthScaleFactor(), 0.5f, 1e-6f);
    g.setAutoScale(false);
    EXPECT_FLOAT_EQ(g.widthScaleFactor(), 0.8f);
}

TEST(Textures, ProceduralOnesExistAndUnknownOnesDoNot) {
    for (auto name : eng::proceduralTextureNames()) {
        eng::PixelImage img;
        ASSERT_TRUE(eng::proceduralTexture(name, img)) << name;
        EXPECT_EQ(img.width, 256);
        EXPECT_EQ(img.rgba.size(), 256u * 256u * 4u);
    }
    eng::PixelImage img;
    EXPECT_FALSE(eng::proceduralTexture("marble", img));
}

TEST(Textures, DamagedImageFileIsAClearError) {
    const std::string file = std::string(TRACTOR_BINARY_DIR) + "/render_damaged.png";
    { std::ofstream(file) << "\x89PNG not really"; }
    eng::PixelImage img;
    std::string error;
    EXPECT_FALSE(eng::loadImage(file, img, &error));
    EXPECT_NE(error.find("not a readable image"), std::string::npos) << error;
    EXPECT_FALSE(eng::loadImage("/no/such/file.png", img, &error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
    // A header that claims 10000 x 10000 pixels (400 MB as RGBA) is refused before decoding.
    const std::string huge = std::string(TRACTOR_BINARY_DIR) + "/render_huge.png";
    {
        const unsigned char header[] = {0x89, 'P', 'N',  'G',  '\r', '\n', 0x1a, '\n',                 // signature
                                        0,    0,   0,    13,   'I',  'H',  'D',  'R',                  // IHDR
                                        0,    0,   0x27, 0x10, 0,    0,    0x27, 0x10, 8, 6, 0, 0, 0,  // 10000 x 10000
                                        0,    0,   0,    0};
        std::ofstream(huge, std::ios::binary).write(reinterpret_cast<const char*>(header), sizeof header);
    }
    EXPECT_FALSE(eng::loadImage(huge, img, &error));
    EXPECT_EQ(error, huge + ": 10000x10000 pixels, more than the 67108864 a picture may have");
}

}  // namespace

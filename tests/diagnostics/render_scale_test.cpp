// The render-scale overlay: its buttons step the engine's scaled buffers by 0.1 between 0.5 and 1,
// its text shows the scale, the buffer size and the frame times, and it says when the platform
// cannot time frames.
#include <gtest/gtest.h>

#include "diagnostics/dynamic_resolution_test.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/graphics.h"
#include "platform/ui/text.h"

namespace {

// Builds the overlay by hand in the persistent scene, so no scene file is needed. The engine,
// graphics and log are shared by the whole process, so the engine and graphics are reset both
// before and after each test.
class RenderScale : public ::testing::Test {
protected:
    void SetUp() override {
        eng::engine().reset();
        eng::graphics().reset();
        eng::log().echo = false;
        // Tests search the recent lines for a message, so one left by an earlier test would count
        // as a hit.
        eng::log().clearRecent();
        eng::SceneObject* o = eng::engine().persistentScene().createObject("Overlay");
        text = o->add<eng::Text>();
        overlay = o->add<DynamicResolutionTest>();
        // No scene data links the two components here, so the link is made by hand before the
        // first frame.
        overlay->screenText = text;
    }
    void TearDown() override {
        eng::engine().reset();
        eng::graphics().reset();
    }
    static void frame() { eng::engine().frame(1.0f / 60.0f); }
    eng::Text* text = nullptr;
    DynamicResolutionTest* overlay = nullptr;
};

TEST_F(RenderScale, StepsDownToHalfAndUpToFullAndResizesTheBuffers) {
    frame();
    // Five presses go from 1 to 0.5; the sixth must change nothing. The comparisons allow 1e-5
    // because repeated float steps of 0.1 gather rounding error.
    const float down[] = {0.9f, 0.8f, 0.7f, 0.6f, 0.5f, 0.5f};
    for (float expected : down) {
        overlay->Decrement();
        frame();
        EXPECT_NEAR(overlay->m_widthScale, expected, 1e-5f);
        EXPECT_NEAR(overlay->m_heightScale, expected, 1e-5f);
        EXPECT_NEAR(eng::graphics().widthScaleFactor(), expected, 1e-5f);
    }
    // Five presses bring 0.5 back to 1; the other two press against the upper limit.
    for (int i = 0; i < 7; ++i) {
        overlay->Incrementt();
        frame();
    }
    EXPECT_FLOAT_EQ(overlay->m_widthScale, 1.0f);
    EXPECT_FLOAT_EQ(eng::graphics().heightScaleFactor(), 1.0f);
    bool sawStep = false;
    for (const auto& l : eng::log().recent()) sawStep |= l.find("Decrement0.5") != std::string::npos;
    EXPECT_TRUE(sawStep);
}

TEST_F(RenderScale, TheTextShowsScaleBufferSizeAndTimesAndWhetherTimingWorks) {
    frame();  // headless: no frame timing
    EXPECT_FALSE(overlay->SystemEnabled);
    EXPECT_EQ(text->text,
              "Scale: 1.000x1.000\nResolution: 1280x720\nScaleFactor: 1.000x1.000\nGPU: 0.000 CPU: 0.000 SystemEnabled "
              "False");
    overlay->Decrement();
    overlay->Decrement();
    frame();
    // Two steps down give 0.8, so the buffer is 1280 x 0.8 = 1024 by 720 x 0.8 = 576. The times
    // stay at zero since no timings are to be had.
    EXPECT_EQ(text->text,
              "Scale: 0.800x0.800\nResolution: 1024x576\nScaleFactor: 0.800x0.800\nGPU: 0.000 CPU: 0.000 SystemEnabled "
              "False");
}

TEST_F(RenderScale, FrameTimesAreTakenFromTheThirdFrameOn) {
    // Together with the recorded frames, this is what makes timing count as working, unlike in the
    // test above.
    eng::graphics().setTimerFrequencies(1000000000, 1000000000);
    // The CPU time comes first in each pair: the CPU runs 10 to 13 and the GPU 5 to 8. The last
    // pair recorded is the newest, so 13 and 8 are what the overlay must show.
    for (int i = 0; i < 4; ++i) eng::graphics().recordFrame({10.0 + i, 5.0 + i});
    frame();
    EXPECT_TRUE(overlay->SystemEnabled);
    frame();
    EXPECT_EQ(overlay->m_gpuFrameTime, 0.0);  // frames 1 and 2 take no sample
    frame();
    EXPECT_DOUBLE_EQ(overlay->m_gpuFrameTime, 8.0);  // the newest timing
    EXPECT_DOUBLE_EQ(overlay->m_cpuFrameTime, 13.0);
    EXPECT_NE(text->text.find("GPU: 8.000 CPU: 13.000 SystemEnabled True"), std::string::npos) << text->text;
}

TEST_F(RenderScale, TheAutomaticScaleIsOffWhileTheOverlayIsUp) {
    // The overlay is taken down first, so that the automatic scale is switched on while it is not
    // there. Activating it must then turn the setting off, and deactivating it must bring the
    // earlier value back.
    overlay->object().setActive(false);
    eng::graphics().setAutoScale(true);
    overlay->object().setActive(true);
    EXPECT_FALSE(eng::graphics().autoScale());
    overlay->object().setActive(false);
    EXPECT_TRUE(eng::graphics().autoScale());
    eng::graphics().setAutoScale(false);
}

TEST_F(RenderScale, TooFewTimingsAreSkippedWithALogLine) {
    eng::graphics().setTimerFrequencies(1000000000, 1000000000);
    eng::graphics().recordFrame({10.0, 5.0});
    overlay->frameTimings.resize(1);  // an authored buffer shorter than the request is not overrun
    // The third frame is the first to take a sample, so it is the one that finds too few timings
    // and is named in the log line.
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(overlay->m_gpuFrameTime, 0.0);
    bool logged = false;
    for (const auto& l : eng::log().recent())
        logged |= l.find("Skipping frame 3, didn't get enough frame timings.") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace

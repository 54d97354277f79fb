// A hidden window with a GL 3.3 core or GL ES 3.0 context and a renderer, for the screenshot
// tests. Under SDL_VIDEODRIVER=offscreen this needs no display (EGL + llvmpipe).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/graphics.h"
#include "platform/render/quality.h"
#include "platform/render/renderer.h"
#include "platform/window/window.h"
#include "support/engine_fixture.h"

namespace render_test {

inline const char* contextName(bool gles) { return gles ? "GLES30" : "GL33"; }

/// Fixture of tests that run once on each kind of context.
class GlTest : public ::testing::TestWithParam<bool> {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    /// Where the tests put their pictures; the capture itself makes no folders outside the data
    /// folder, so a fresh build tree needs this one made here.
    static std::string shotsDir() {
        const std::string dir = std::string(TRACTOR_BINARY_DIR) + "/render_shots";
        std::filesystem::create_directories(dir);
        return dir;
    }

    void SetUp() override {
        test_support::freshEngine();
        eng::graphics().reset();
        eng::Quality::setLevel(1, true);
        eng::WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.hidden = true;
        o.vsync = false;
        o.gles = GetParam();
        std::string error;
        ASSERT_TRUE(window.open(o, &error)) << "cannot open a " << contextName(GetParam()) << " window: " << error
                                            << " (is SDL_VIDEODRIVER=offscreen with Mesa available?)";
        renderer = std::make_unique<eng::Renderer>(window);
        ASSERT_TRUE(renderer->ok()) << "renderer failed on " << contextName(GetParam()) << ": " << renderer->error();
    }

    void TearDown() override {
        eng::engine().reset();
        renderer.reset();
        window.close();
        eng::Quality::setLevel(2, true);
    }

    /// Loads a fixture scene and renders a frame, then captures it.
    eng::PixelImage shoot(const char* scene, int superSize = 1) {
        std::string error;
        if (scene) {
            EXPECT_TRUE(eng::engine().loadSceneNow(scene, &error)) << error;
        }
        return frameAndCapture(superSize);
    }

    eng::PixelImage frameAndCapture(int superSize = 1) {
        eng::engine().frame(1.0f / 60.0f);
        eng::PixelImage img;
        std::string error;
        EXPECT_TRUE(renderer->captureImage(img, superSize, &error)) << error;
        return img;
    }

    /// Saves a picture beside the build for looking at it after a failure.
    void keep(const eng::PixelImage& img, const std::string& name) {
        eng::savePng(shotsDir() + "/" + name + "_" + contextName(GetParam()) + ".png", img);
    }

    eng::Window window;
    std::unique_ptr<eng::Renderer> renderer;
};

struct Rgb {
    int r, g, b;
};
inline Rgb pixel(const eng::PixelImage& img, int x, int y) {
    const uint8_t* p = img.at(x, y);
    return {p[0], p[1], p[2]};
}
inline ::testing::AssertionResult near(const Rgb& got, const Rgb& want, int tolerance = 24) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << got.r << ", " << got.g << ", " << got.b << ") is not near ("
                                         << want.r << ", " << want.g << ", " << want.b << ")";
}

}  // namespace render_test

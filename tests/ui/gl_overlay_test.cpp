// The UI on a real GL context (hidden window, offscreen driver): the overlay draws after the
// scene, into screenshots too, laid out for their size.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/graphics.h"
#include "platform/render/renderer.h"
#include "platform/ui/dev_overlay.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_window.h"
#include "platform/window/window.h"
#include "support/engine_fixture.h"

namespace {

// Runs the UI against a real renderer, once on desktop GL and once on GLES, as the bool parameter
// chooses. SetUp() opens a hidden 320 x 240 window, builds the renderer on it, attaches the UI and
// loads a scene, each step needing the one before; TearDown() undoes them. The tests then run
// frames and compare captured pixels, or push SDL events and look at the game's input and the
// developer console.
class GlOverlayTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        test_support::freshEngine();
        eng::WindowOptions o;
        o.width = 320;
        o.height = 240;
        o.hidden = true;
        o.vsync = false;
        o.gles = GetParam();
        std::string error;
        // A failed ASSERT here skips the test body but not TearDown(), which may therefore meet a
        // null renderer.
        ASSERT_TRUE(window.open(o, &error)) << error;
        renderer = std::make_unique<eng::Renderer>(window);
        ASSERT_TRUE(renderer->ok()) << renderer->error();
        ASSERT_TRUE(eng::attachUI(window, *renderer));
        ASSERT_TRUE(eng::engine().loadSceneNow("ui_overlay", &error)) << error;
    }
    void TearDown() override {
        eng::devOverlay().setConsoleOpen(false);
        eng::engine().reset();
        eng::detachUI();
        // The renderer's GL objects need the window's context, so it goes before the window
        // closes.
        renderer.reset();
        window.close();
        // Back to the size the headless UI tests' coordinates are written for.
        eng::graphics().setScreenSize(1280, 720);
    }
    bool red(const eng::PixelImage& img, int x, int y) {
        const uint8_t* p = img.at(x, y);
        return p[0] > 200 && p[1] < 60 && p[2] < 60;
    }

    eng::Window window;
    std::unique_ptr<eng::Renderer> renderer;
};

TEST_P(GlOverlayTest, TheUIIsDrawnOverTheSceneAndIntoScreenshotsAtTheirSize) {
    eng::engine().frame(1.0f / 60.0f);
    EXPECT_GT(eng::ui().drawStats().images, 0);
    EXPECT_GT(eng::ui().drawStats().texts, 0);
    eng::PixelImage shot;
    std::string error;
    ASSERT_TRUE(renderer->captureImage(shot, 1, &error)) << error;
    ASSERT_EQ(shot.width, 320);
    EXPECT_TRUE(red(shot, 80, 30));    // the panel covers the top-left quarter
    EXPECT_FALSE(red(shot, 240, 60));  // nothing to its right
    EXPECT_FALSE(red(shot, 80, 200));  // or below it
    // The label's white shows inside the panel's lower part.
    bool white = false;
    // Searches an area, as the exact pixels a glyph covers depend on the font.
    for (int x = 40; x < 120 && !white; ++x)
        for (int y = 90; y < 118 && !white; ++y) {
            const uint8_t* p = shot.at(x, y);
            white = p[0] > 220 && p[1] > 220 && p[2] > 220;
        }
    EXPECT_TRUE(white);
    // The render target shows in the bottom-right quarter.
    const uint8_t* map = shot.at(240, 180);
    EXPECT_TRUE(map[0] < 60 && map[1] > 200 && map[2] < 60) << int(map[0]) << " " << int(map[1]) << " " << int(map[2]);

    eng::PixelImage big;
    ASSERT_TRUE(renderer->captureImage(big, 2, &error)) << error;
    ASSERT_EQ(big.width, 640);
    EXPECT_TRUE(red(big, 160, 60));
    // On the 640 x 480 picture the panel must reach (320, 240). Laid out for the window's 320 x
    // 240 it would end at (160, 120) and miss this point.
    EXPECT_TRUE(red(big, 300, 200));  // the panel is twice as large, not a quarter as large
    EXPECT_FALSE(red(big, 340, 60));
    // Input keeps using the screen's layout after a large capture.
    EXPECT_NE(eng::ui().raycast({80.0f, 60.0f}), nullptr);
    // This tells the layouts apart: had the capture's 640 x 480 stayed in force, the panel would
    // reach x 320 and be hit here.
    EXPECT_EQ(eng::ui().raycast({240.0f, 60.0f}), nullptr);
}

TEST_P(GlOverlayTest, AnOutlinedLineThatStaysTheSameIsDrawnFromItsBakedPicture) {
    eng::engine().frame(1.0f / 60.0f);  // the label's first pass
    eng::PixelImage layers, baked;
    std::string error;
    ASSERT_TRUE(renderer->captureImage(layers, 1, &error)) << error;  // the second: drawn as layers, then baked
    // Captures count as passes too: the picture is baked in the second and first used in the
    // third.
    EXPECT_EQ(eng::ui().textBake().bakedDrawn(), 0);
    ASSERT_TRUE(renderer->captureImage(baked, 1, &error)) << error;
    EXPECT_EQ(eng::ui().textBake().bakedDrawn(), 1);
    // The same picture but for the rounding of the baked texture's 8 bits.
    ASSERT_EQ(layers.rgba.size(), baked.rgba.size());
    int worst = 0;
    for (size_t i = 0; i < layers.rgba.size(); ++i)
        worst = std::max(worst, std::abs(static_cast<int>(layers.rgba[i]) - static_cast<int>(baked.rgba[i])));
    EXPECT_LE(worst, 2);
}

TEST_P(GlOverlayTest, TypingInTheOpenConsoleDoesNotDriveTheGame) {
    auto press = [&](SDL_Keycode sym, SDL_Scancode scan) {
        // The window ID ties the event to this window; events for another one may be ignored.
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scan;
        e.key.windowID = SDL_GetWindowID(window.sdlWindow());
        SDL_PushEvent(&e);
    };
    // Main loop order: close the last frame's input, take the new events, then run the frame that
    // sees them.
    auto frame = [&] {
        eng::engine().input.endFrame();
        window.pollEvents(eng::engine().input);
        eng::engine().frame(1.0f / 60.0f);
    };
    eng::devOverlay().setConsoleOpen(true);
    for (int i = 0; i < 3; ++i) frame();  // the console's input line takes the keyboard
    press(SDLK_w, SDL_SCANCODE_W);
    press(SDLK_c, SDL_SCANCODE_C);
    // Polls without a frame, so the key state is read just as the events left it.
    window.pollEvents(eng::engine().input);
    EXPECT_FALSE(eng::engine().input.key(eng::Key::W)) << "typing 'w' drove the tractor";
    EXPECT_FALSE(eng::engine().input.key(eng::Key::C)) << "typing 'c' switched the camera";
    eng::devOverlay().setConsoleOpen(false);
    for (int i = 0; i < 3; ++i) frame();
    press(SDLK_w, SDL_SCANCODE_W);
    window.pollEvents(eng::engine().input);
    // The same event now gets through, so the console held the keys back above, not a badly made
    // event.
    EXPECT_TRUE(eng::engine().input.key(eng::Key::W));
}

TEST_P(GlOverlayTest, ReturnRunsTheTypedConsoleLine) {
    const Uint32 id = SDL_GetWindowID(window.sdlWindow());
    auto key = [&](Uint32 type, SDL_Keycode sym, SDL_Scancode scan) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scan;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.windowID = id;
        SDL_PushEvent(&e);
    };
    auto frame = [&] {
        eng::engine().input.endFrame();
        window.pollEvents(eng::engine().input);
        eng::engine().frame(1.0f / 60.0f);
    };
    eng::devOverlay().setConsoleOpen(true);
    for (int i = 0; i < 3; ++i) frame();
    // SDL sends typed characters as text events, apart from key presses, so key events alone would
    // leave the line empty.
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = id;
    SDL_strlcpy(text.text.text, "help", sizeof(text.text.text));
    SDL_PushEvent(&text);
    // Lets the text reach the input line before Return is pressed.
    frame();
    key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN);
    key(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN);
    // ImGui can spread a press and release queued together over several frames.
    for (int i = 0; i < 3; ++i) frame();
    bool ran = false;
    // The console echoes a line it runs with "> " in front, so the echo shows that Return
    // submitted it.
    for (const auto& l : eng::devOverlay().lines()) ran = ran || l.text == "> help";
    EXPECT_TRUE(ran) << "Return did not run the console line";
}

// The parameter becomes WindowOptions::gles, and the name ends the test's own, as in
// ReturnRunsTheTypedConsoleLine/GLES30.
INSTANTIATE_TEST_SUITE_P(Contexts, GlOverlayTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("GLES30") : std::string("GL33"); });

}  // namespace

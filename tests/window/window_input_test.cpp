// Window events become engine input: keys, the mouse as a touch, fingers, the wheel, focus.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/window/window.h"
#include "support/engine_fixture.h"

namespace {

// Records the argument of each pause callback in order, so a test can check how many calls came as
// well as their values.
class PauseProbe : public eng::Component {
    TRACTOR_COMPONENT(PauseProbe)
public:
    std::vector<bool> calls;
    void onApplicationPause(bool paused) override { calls.push_back(paused); }
};
void PauseProbe::reflect(eng::Reflect<PauseProbe>&) {}
TRACTOR_REGISTER(PauseProbe);

// Drives a real but hidden window through SDL's own queue: the helpers push events, and nothing
// reaches the engine's input until pollInto drains them. Tests end a frame themselves with
// endFrame, so several polls can fall within one frame. The 400 by 300 size matters to the finger
// test, which turns fractions of the window into pixels.
class WindowInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::freshEngine();
        ASSERT_TRUE(eng::engine().loadSceneNow("render_empty"));
        eng::WindowOptions o;
        o.width = 400;
        o.height = 300;
        o.hidden = true;
        std::string error;
        ASSERT_TRUE(window.open(o, &error)) << "cannot open a window: " << error;
        pollInto();  // drop the events of opening
    }
    void TearDown() override {
        window.close();
        eng::engine().reset();
    }
    // The result is true once a quit event has been polled, which most tests can ignore.
    bool pollInto() { return window.pollEvents(eng::engine().input); }
    void key(SDL_Keycode sym, SDL_Scancode scan, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scan;
        SDL_PushEvent(&e);
    }
    // Motion and button events are separate members of the SDL_Event union, so the coordinates
    // must go into the one that matches the type. Any type other than motion is filled in as a
    // left button event.
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION)
            e.motion.x = x, e.motion.y = y, e.motion.windowID = SDL_GetWindowID(window.sdlWindow());
        else
            e.button.x = x, e.button.y = y, e.button.button = SDL_BUTTON_LEFT,
            e.button.windowID = SDL_GetWindowID(window.sdlWindow());
        SDL_PushEvent(&e);
    }
    void windowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(window.sdlWindow());
        SDL_PushEvent(&e);
    }
    eng::Input& input() { return eng::engine().input; }
    eng::Window window;
};

TEST_F(WindowInputTest, KeysGoDownStayHeldAndComeUp) {
    key(SDLK_w, SDL_SCANCODE_W, true);
    pollInto();
    EXPECT_TRUE(input().keyDown(eng::Key::W));
    EXPECT_TRUE(input().key(eng::Key::W));
    // Ending the frame clears the pressed edge but not the held state. The next poll has no key
    // event to read, so W stays held on its earlier press alone.
    input().endFrame();
    pollInto();
    EXPECT_FALSE(input().keyDown(eng::Key::W));
    EXPECT_TRUE(input().key(eng::Key::W));
    key(SDLK_w, SDL_SCANCODE_W, false);
    pollInto();
    EXPECT_TRUE(input().keyUp(eng::Key::W));
    EXPECT_FALSE(input().key(eng::Key::W));
}

TEST_F(WindowInputTest, WhileTheConsoleHasTheKeyboardNoPressReachesTheGame) {
    key(SDLK_w, SDL_SCANCODE_W, true);  // driving when the console opens
    pollInto();
    bool typing = true;
    // Captures typing by reference, so clearing the flag further down gives the keyboard back
    // without replacing the callback.
    window.input().keyboardTaken = [&](eng::Key k) { return typing && k != eng::Key::Backquote; };
    input().endFrame();
    key(SDLK_c, SDL_SCANCODE_C, true);  // the c of a word: no camera switch
    key(SDLK_SPACE, SDL_SCANCODE_SPACE, true);
    key(SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, true);  // the console's own key still works
    key(SDLK_w, SDL_SCANCODE_W, false);             // and the held key still comes up
    pollInto();
    EXPECT_FALSE(input().key(eng::Key::C));
    EXPECT_FALSE(input().key(eng::Key::Space));
    EXPECT_TRUE(input().keyDown(eng::Key::Backquote));
    EXPECT_TRUE(input().keyUp(eng::Key::W));
    EXPECT_FALSE(input().key(eng::Key::W));
    input().endFrame();
    typing = false;
    // C was never released after the refused press. That it counts as newly down here shows the
    // refused press was not remembered as held.
    key(SDLK_c, SDL_SCANCODE_C, true);
    pollInto();
    EXPECT_TRUE(input().keyDown(eng::Key::C));
}

TEST_F(WindowInputTest, DeviceBackKeyIsEscape) {
    key(SDLK_AC_BACK, SDL_SCANCODE_AC_BACK, true);
    pollInto();
    EXPECT_TRUE(input().keyDown(eng::Key::Escape));
}

TEST_F(WindowInputTest, MouseIsOneTouchWhileHeldWithItsMovementPerFrame) {
    mouse(SDL_MOUSEMOTION, 5, 5);  // moving without a button is no touch
    pollInto();
    EXPECT_EQ(input().touchCount(), 0);

    mouse(SDL_MOUSEBUTTONDOWN, 100, 50);
    // Press and movement arrive in the same frame, so the touch still reads Began but already has
    // the latest position. Its delta is measured from the press: 110 - 100 and 60 - 50 give (10,
    // 10).
    mouse(SDL_MOUSEMOTION, 110, 60);
    pollInto();
    ASSERT_EQ(input().touchCount(), 1);
    EXPECT_EQ(input().touches()[0].id, 0);
    EXPECT_EQ(input().touches()[0].phase, eng::TouchPhase::Began);
    EXPECT_EQ(input().touches()[0].position, eng::vec2(110, 60));
    EXPECT_EQ(input().touches()[0].delta, eng::vec2(10, 10));

    input().endFrame();
    mouse(SDL_MOUSEMOTION, 130, 60);
    pollInto();
    EXPECT_EQ(input().touches()[0].phase, eng::TouchPhase::Moved);
    // Measured from the previous frame's position, not from the press: 130 - 110 = 20.
    EXPECT_EQ(input().touches()[0].delta, eng::vec2(20, 0));

    input().endFrame();
    // No event is queued, so the held touch must turn Stationary and drop its old delta by itself.
    pollInto();
    EXPECT_EQ(input().touches()[0].phase, eng::TouchPhase::Stationary);
    EXPECT_EQ(input().touches()[0].delta, eng::vec2(0, 0));

    mouse(SDL_MOUSEBUTTONUP, 131, 61);
    pollInto();
    // A finished touch stays listed until endFrame, so game code gets one frame in which to see
    // Ended.
    EXPECT_EQ(input().touches()[0].phase, eng::TouchPhase::Ended);
    input().endFrame();
    EXPECT_EQ(input().touchCount(), 0);
}

TEST_F(WindowInputTest, FingersAreTouchesNumberedFromTheSmallestFreeId) {
    // The held mouse takes id 0, so the finger gets 1 whatever number SDL gave it, here 77.
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    SDL_Event f{};
    f.type = SDL_FINGERDOWN;
    f.tfinger.fingerId = 77;
    f.tfinger.x = 0.5f;
    f.tfinger.y = 0.25f;
    SDL_PushEvent(&f);
    pollInto();
    ASSERT_EQ(input().touchCount(), 2);
    EXPECT_EQ(input().touches()[1].id, 1);
    // 0.5 * 400 = 200 and 0.25 * 300 = 75.
    EXPECT_EQ(input().touches()[1].position, eng::vec2(200, 75));  // normalised to pixels
    f.type = SDL_FINGERMOTION;
    // The event is reused, so the finger id and y stay as they were. Moving x from 0.5 to 0.75 is
    // a quarter of 400 pixels, hence the delta of 100.
    f.tfinger.x = 0.75f;
    SDL_PushEvent(&f);
    pollInto();
    EXPECT_EQ(input().touches()[1].delta, eng::vec2(100, 0));
    f.type = SDL_FINGERUP;
    SDL_PushEvent(&f);
    mouse(SDL_MOUSEBUTTONUP, 10, 10);
    pollInto();
    input().endFrame();
    EXPECT_EQ(input().touchCount(), 0);
}

TEST_F(WindowInputTest, WheelNotchesAreTenthsOfTheScrollAxis) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 1;
    e.wheel.preciseY = 1.0f;
    SDL_PushEvent(&e);
    // The same event is queued twice to show that notches within a frame add up: 2 * 0.1 = 0.2.
    SDL_PushEvent(&e);
    pollInto();
    EXPECT_FLOAT_EQ(input().axis("Mouse ScrollWheel"), 0.2f);
    input().endFrame();
    EXPECT_FLOAT_EQ(input().axis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(WindowInputTest, FocusLossPausesOnceAndReleasesInputAndRegainResumes) {
    // The probe has to be in the active scene before focus is lost, or it would miss the callback.
    auto* probe = eng::engine().activeScene()->createObject("Probe")->add<PauseProbe>();
    key(SDLK_w, SDL_SCANCODE_W, true);
    mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    pollInto();
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    // A repeated loss must not pause again, so the probe expects a single true.
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pollInto();
    EXPECT_EQ(probe->calls, std::vector<bool>{true});
    // No key or button release was pushed, so losing focus itself must let go of both. The touch
    // is gone at once, without the endFrame that an ordinary release waits for.
    EXPECT_FALSE(input().key(eng::Key::W));
    EXPECT_EQ(input().touchCount(), 0);
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    pollInto();
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));
}

TEST_F(WindowInputTest, QuitEventAsksToQuit) {
    // With nothing queued the poll returns false, so the true below can only come from the quit
    // event.
    EXPECT_FALSE(pollInto());
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    EXPECT_TRUE(pollInto());
}

TEST_F(WindowInputTest, ListenersSeeEveryEvent) {
    int seen = 0;
    // Counts key presses alone, so other events SDL may queue for the window do not change the
    // total.
    window.eventListeners.push_back([&](const SDL_Event& e) { seen += e.type == SDL_KEYDOWN; });
    key(SDLK_a, SDL_SCANCODE_A, true);
    pollInto();
    EXPECT_EQ(seen, 1);
}

}  // namespace

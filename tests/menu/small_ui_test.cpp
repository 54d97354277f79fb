// The small behaviours of the menus: blinkers, the swinging rotator, the self-hiding object, the
// orbiting menu camera and the developer keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "menu/blink_image.h"
#include "menu/blink_text.h"
#include "menu/orbit_camera_menu.h"
#include "menu/rotator.h"
#include "menu/screen_shot_taker.h"
#include "menu/self_decativator.h"
#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/settings.h"
#include "platform/core/time.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace {

// Tries small menu components one at a time on bare objects in the persistent scene, without
// loading a menu. A test adds a component, moves the engine on by seconds or by single frames of a
// sixtieth, and reads the component's public state. Touches and keys go into the engine's input
// and need a frame to reach the component, which the orbit camera and developer key tests rely on.
// The engine is reset before each test, and the data folder points to a temporary directory.
constexpr float kFrame = 1.0f / 60.0f;

class SmallUI : public ::testing::Test {
protected:
    void SetUp() override {
        eng::engine().reset();
        eng::log().echo = false;
        eng::log().clearRecent();
        eng::settings().clear();
        eng::engine().setTargetFrameRate(60);
        // The process id keeps test processes running side by side out of each other's folder. The
        // removal that follows clears what an earlier process with the same id left.
        dir_ = std::filesystem::temp_directory_path() / ("tractor_small_ui_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        eng::setDataDir(dir_);
    }
    void TearDown() override {
        test_support::endTest(dir_);
        eng::settings().clear();
        eng::engine().setTargetFrameRate(-1);
    }
    std::filesystem::path dir_;
    eng::SceneObject* object(const char* name) { return eng::engine().persistentScene().createObject(name); }
    static void run(double seconds) { eng::engine().advance(seconds); }
    // Matches any part of a line, so callers need not know what the log puts around the message.
    static bool logged(const std::string& line) {
        for (const auto& l : eng::log().recent())
            if (l.find(line) != std::string::npos) return true;
        return false;
    }
};

TEST_F(SmallUI, BlinkersAlternateEveryThirdOfASecondAndRestartVisible) {
    eng::SceneObject* o = object("Blinker");
    auto* text = o->add<eng::Text>();
    auto* image = object("Badge")->add<eng::Image>();
    // Inactive while the blinker is added, so that flashingText is set before the component first
    // runs. The badge is prepared the same way.
    o->setActive(false);
    o->add<BlinkText>()->flashingText = text;
    image->object().setActive(false);
    image->object().add<BlinkImage>()->flashingText = image;
    o->setActive(true);
    image->object().setActive(true);

    EXPECT_TRUE(text->enabled());
    EXPECT_TRUE(image->enabled());
    // The checks fall just after each switch: hidden at 0.31 s, visible at 0.61 s, hidden at 0.91
    // s.
    run(0.31);
    EXPECT_FALSE(text->enabled());
    EXPECT_FALSE(image->enabled());
    run(0.3);
    EXPECT_TRUE(text->enabled());

    run(0.3);  // hidden phase: switch the blinker off and on again
    ASSERT_FALSE(text->enabled());
    o->setActive(false);
    o->setActive(true);
    EXPECT_TRUE(text->enabled());
    // One routine only: it stays visible for its whole phase.
    run(0.25);
    EXPECT_TRUE(text->enabled());
    // Now 0.35 s after the restart, so the first visible phase is over.
    run(0.1);
    EXPECT_FALSE(text->enabled());
}

TEST_F(SmallUI, RotatorSwingsAboutItsZAxis) {
    eng::SceneObject* o = object("Sign");
    auto* r = o->add<Rotator>();
    r->_Angle = 30.0f;
    r->_Period = 1.0f;
    // A frame of no length lets the component run without time passing: the angle is 0, and a
    // quaternion without rotation has w = 1.
    eng::engine().frame(0.0f);
    EXPECT_NEAR(r->_Time, 0.0f, 1e-6f);
    EXPECT_NEAR(o->transform.localRotation().w, 1.0f, 1e-6f);
    while (r->_Time < 1.5708f) eng::engine().frame(kFrame);
    // The loop stops at about pi / 2, where the sine peaks, so the angle is the full 30 degrees.
    const float z = o->transform.localEulerAngles().z;
    EXPECT_NEAR(z, 30.0f, 0.05f);
    run(3.1416);  // half a swing later: the other side
    // The sine is now at its lowest, and -30 degrees reads as 330.
    EXPECT_NEAR(o->transform.localEulerAngles().z, 330.0f, 0.2f);
}

TEST_F(SmallUI, SelfDeactivatorHidesTenSecondsAfterEachShowing) {
    eng::SceneObject* o = object("Notice");
    o->add<SelfDecativator>();
    run(9.9);
    EXPECT_TRUE(o->activeSelf());
    run(0.2);
    EXPECT_FALSE(o->activeSelf());

    o->setActive(true);
    run(3.0);
    o->setActive(false);  // hidden early by someone else, then shown again
    run(2.0);
    o->setActive(true);
    // Counting from the second showing at 0 s, the object was hidden at 3 s and shown again at 5
    // s. A call left over would hide it at 10 s; the check comes at 14 s, and 1.1 s more passes
    // the new due time of 15 s.
    run(9.0);
    EXPECT_TRUE(o->activeSelf()) << "the first showing's call must not hide the second one early";
    run(1.1);
    EXPECT_FALSE(o->activeSelf());
}

class OrbitCamera : public SmallUI {
protected:
    void SetUp() override {
        SmallUI::SetUp();
        target = object("Target");
        cam = object("Camera");
        // Set before the component is added, because the orbit takes its starting pitch from the
        // camera; the first orbit test expects these 10 degrees.
        cam->transform.setEulerAngles({10.0f, 0.0f, 0.0f});
        orbit = cam->add<OrbitCameraMenu>();
        orbit->target = &target->transform;
        eng::engine().frame(kFrame);
    }
    void drag(eng::vec2 delta) {
        eng::Touch t;
        t.phase = eng::TouchPhase::Moved;
        t.delta = delta;
        eng::engine().input.setTouches({t});
        eng::engine().frame(kFrame);
        // Without this the same movement would count again on every later frame.
        eng::engine().input.setTouches({});
    }
    eng::SceneObject* target = nullptr;
    eng::SceneObject* cam = nullptr;
    OrbitCameraMenu* orbit = nullptr;
};

TEST_F(OrbitCamera, AHorizontalDragAddsToTheYawVelocityWhichDiesAway) {
    EXPECT_NEAR(orbit->rotationXAxis, 10.0f, 1e-3f);
    const float yaw = orbit->rotationYAxis;
    drag({100.0f, 0.0f});
    // 2 degrees were added and turned the camera; damping has already taken a little.
    EXPECT_NEAR(orbit->rotationYAxis - yaw, 2.0f, 1e-3f);
    // The yaw turns by the full 2 degrees before damping takes 2 / 60 of the speed, leaving about
    // 1.933.
    EXPECT_NEAR(orbit->velocityX, 2.0f * (1.0f - 2.0f * kFrame), 1e-4f);
    // At 60 frames a second this is 180 damping steps, which bring the speed down to about 0.004.
    run(3.0);
    EXPECT_LT(std::abs(orbit->velocityX), 0.01f);
    // The camera sits on its orbit, looking at the target.
    EXPECT_NEAR(glm::length(cam->transform.position() - target->transform.position()), orbit->distance, 1e-4f);
}

TEST_F(OrbitCamera, ThePitchStaysWithinItsLimits) {
    for (int i = 0; i < 10; ++i) drag({0.0f, 400.0f});  // down the screen
    EXPECT_FLOAT_EQ(orbit->rotationXAxis, 80.0f);
    // Lets the remaining downward speed die away before the pull the other way. Both limits
    // compare exactly because clamping yields the limit itself.
    run(3.0);
    for (int i = 0; i < 10; ++i) drag({0.0f, -400.0f});
    EXPECT_FLOAT_EQ(orbit->rotationXAxis, -20.0f);
}

TEST_F(OrbitCamera, RTogglesOrbitingAndShiftOrbitsFastUntilReleased) {
    auto& in = eng::engine().input;
    // Each key change gets a frame of its own, so a press and its release are seen separately.
    auto tap = [&](eng::Key k, bool down) {
        in.setKey(k, down);
        eng::engine().frame(kFrame);
    };
    tap(eng::Key::R, true);
    tap(eng::Key::R, false);
    EXPECT_TRUE(orbit->autoRotateOn);
    EXPECT_TRUE(orbit->rkeyActive);
    // Shift orbits at speed 5 only while held. Letting go returns to whatever R last chose: still
    // orbiting here, stopped in the second round below.
    tap(eng::Key::LeftShift, true);
    EXPECT_TRUE(orbit->faster);
    EXPECT_FLOAT_EQ(orbit->autoRotateSpeed, 5.0f);
    tap(eng::Key::LeftShift, false);
    EXPECT_FLOAT_EQ(orbit->autoRotateSpeed, 1.0f);
    EXPECT_TRUE(orbit->autoRotateOn);  // back to the toggled state
    tap(eng::Key::R, true);
    tap(eng::Key::R, false);
    EXPECT_FALSE(orbit->autoRotateOn);
    tap(eng::Key::LeftShift, true);
    tap(eng::Key::LeftShift, false);
    EXPECT_FALSE(orbit->autoRotateOn);

    orbit->autoRotateOn = true;
    orbit->autoRotateReverse = true;
    run(0.5);
    EXPECT_LT(orbit->velocityX, 0.0f);
}

TEST_F(OrbitCamera, WithoutATargetItSaysSoAndStays) {
    orbit->target = nullptr;
    const eng::vec3 before = cam->transform.position();
    drag({100.0f, 0.0f});
    EXPECT_TRUE(logged("Orbit Camera - No Target Set"));
    // Exact equality holds because the camera is not moved at all, not merely moved back.
    EXPECT_EQ(cam->transform.position(), before);
}

TEST_F(SmallUI, DeveloperKeysAreOffUnlessTheSettingIsOn) {
    object("Dev")->add<ScreenShotTaker>();
    auto& in = eng::engine().input;
    // The frame after the release makes the next press of the same key count as a new one; P and S
    // are both used twice.
    auto press = [&](eng::Key k) {
        in.setKey(k, true);
        eng::engine().frame(kFrame);
        in.setKey(k, false);
        eng::engine().frame(kFrame);
    };
    press(eng::Key::P);
    press(eng::Key::S);
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_FALSE(logged("ScreenShotTaker"));

    // The component already exists, so the setting has to be noticed while it runs.
    eng::settings().setInt(ScreenShotTaker::kSettingKey, 1);
    press(eng::Key::P);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0001f);
    press(eng::Key::R);
    EXPECT_EQ(eng::Time::timeScale(), 1.0f);
    press(eng::Key::S);
    // There is no screen in this test, so the message is the proof that the key reached the
    // capture code.
    EXPECT_TRUE(logged("ScreenShotTaker: no screen to capture"));
}

TEST_F(SmallUI, CaptureFilesAreNamedByTheTimeAndNeverOverwritten) {
    const std::filesystem::path first = ScreenShotTaker::captureFile();
    const std::string name = first.filename().string();
    // Only the sample's length is compared. It is asserted first because the lines below index
    // into the name: 4 is the dash after the year, 10 the underscore between date and time.
    ASSERT_EQ(name.size(), std::string("2024-05-01_12-34-56.png").size()) << name;
    EXPECT_EQ(name[4], '-');
    EXPECT_EQ(name[10], '_');
    EXPECT_EQ(first.extension(), ".png");
    EXPECT_EQ(first.parent_path(), eng::dataDir());
    // Takes the name, so a second call within the same second has to find another one.
    std::ofstream(first) << "png";
    EXPECT_NE(ScreenShotTaker::captureFile(), first);
}

}  // namespace

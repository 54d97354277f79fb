// What the authored HUD tells a newcomer: the first level's hint layer (the controls of the input
// in use and the turns rule) until that level has been won once, kept in the settings store; the
// R beside the speed while reversing; the orbit camera's hint only while the orbit view is on.
#include "e2e_fixture.h"
#include "level/first_play_hint.h"
#include "platform/core/settings.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/vehicle/control_scheme.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/player_data_controller.h"

namespace {

constexpr const char* kTown = "Offroad_City_Env_Final";
using Mode = MConstants::GAME_MODES;

// The settings store, the steering flags and the input state outlive a single test, so they are
// put back to neutral on both sides of it where a test here changes them.
class FirstPlay : public LevelE2E {
protected:
    void SetUp() override {
        LevelE2E::SetUp();
        // A win saved by an earlier test would keep the hint hidden, so the store has to be empty
        // before a level loads.
        eng::settings().clear();
    }
    void TearDown() override {
        eng::settings().clear();
        // These are static flags that no level load in this test resets, so a scheme left on would
        // change the controls line in the next test.
        eng::ControlScheme::tilt = eng::ControlScheme::steeringWheel = false;
        eng::engine().input.clear();
        LevelE2E::TearDown();
    }
    // Asks for activeInHierarchy, not activeSelf, so a hidden parent counts as hidden too. The
    // layer must exist in the scene: the result of find is used unchecked.
    static bool hintShown() { return eng::engine().find("HUD/FirstPlayHint/Layer")->activeInHierarchy(); }
    static std::string controlsLine() {
        return eng::engine().find("HUD/FirstPlayHint/Layer/Controls")->get<eng::Text>()->text;
    }
    static std::string turnsLine() {
        return eng::engine().find("HUD/FirstPlayHint/Layer/Turns")->get<eng::Text>()->text;
    }
};

TEST_F(FirstPlay, TheFirstLevelTeachesUntilItHasBeenWonOnce) {
    load(kTown, 1);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(hintShown()) << "the mission panel comes first";
    pressStart();
    eng::engine().advance(0.5);
    ASSERT_TRUE(hintShown());
    EXPECT_EQ(controlsLine(), FirstPlayHint::controlsFor(eng::InputSource::Keys));
    EXPECT_EQ(turnsLine(), "Slow down in turns: one crate on the ground ends the level");
    // With the 0.5 s above, this reads the hint 16.5 s after the start.
    eng::engine().advance(16.0);
    EXPECT_FALSE(hintShown()) << "it makes way after a few seconds";

    const LevelRun run = drive(300.0);
    ASSERT_TRUE(run.won) << run.reason;
    // Read straight after the win, so the key must be written by the time the run ends.
    EXPECT_EQ(eng::settings().getInt(FirstPlayHint::kTownKey), 1);
    EXPECT_EQ(eng::settings().getInt(FirstPlayHint::kMountainKey), 0) << "each series has its own";

    // Won once: this level starts without it from now on.
    eng::engine().reset();
    // The settings survive the engine reset, which is what lets this second load know of the win.
    // The hint is checked 0.5 s after the start, the moment at which it was visible the first
    // time.
    load(kTown, 1);
    pressStart();
    eng::engine().advance(0.5);
    EXPECT_FALSE(hintShown());
}

TEST_F(FirstPlay, EnterPressesTheMissionPanelsStart) {
    // A newcomer at the keyboard starts the level without the mouse.
    load(kTown, 1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_FALSE(MConstants::isGameStarted);
    // The key stays down for 0.1 s so that running frames see it, and is then released.
    eng::engine().input.setKey(eng::Key::Enter, true);
    eng::engine().advance(0.1);
    eng::engine().input.setKey(eng::Key::Enter, false);
    eng::engine().advance(0.1);
    EXPECT_TRUE(MConstants::isGameStarted);
    EXPECT_FALSE(eng::engine().find("HUD/MissionPanel")->activeSelf());
}

TEST_F(FirstPlay, OnlyTheFirstLevelOfEachSeriesHasTheHint) {
    struct Case {
        const char* scene;
        Mode mode;
        int level;
        // The last case shares scene and level number with the hinted first level, so only the
        // mode can be what hides the hint there.
        bool hint;
    } cases[] = {{kTown, Mode::LEVEL, 2, false},
                 {"Summer_5_day", Mode::MOUNTAIN_LEVELS, 1, true},
                 {kTown, Mode::FREE, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " level " + std::to_string(c.level));
        load(c.scene, c.level, c.mode);
        ASSERT_FALSE(HasFatalFailure());
        pressStart();
        eng::engine().advance(0.5);
        // No case wins its level, so the store stays empty and cannot be the reason for a missing
        // hint.
        EXPECT_EQ(hintShown(), c.hint);
        eng::engine().reset();
    }
}

TEST_F(FirstPlay, TheHintNamesTheControlsOfTheInputInUse) {
    load(kTown, 1);
    ASSERT_FALSE(HasFatalFailure());
    ReadyToGO* start = eng::findObjectOfType<ReadyToGO>();
    start->StartGame();  // the player drives: no autopilot
    eng::Input& in = eng::engine().input;
    auto hold = [&](double seconds) { eng::engine().advance(seconds); };
    // Nothing has been pressed yet, so this also fixes the keyboard line as the default.
    hold(0.2);
    EXPECT_EQ(controlsLine(), "Drive: UP or W    Brake, reverse: DOWN or S    Steer: LEFT, RIGHT or A, D");

    // A controller's trigger.
    in.setPadConnected(true);
    in.setPadAxis(eng::PadAxis::RightTrigger, 1.0f);
    hold(0.2);
    EXPECT_EQ(controlsLine(), "Drive: right trigger    Brake, reverse: left trigger    Steer: left stick");
    // The trigger is released and the pad removed so that the touch below is the only input left.
    in.setPadAxis(eng::PadAxis::RightTrigger, 0.0f);
    in.setPadConnected(false);

    // A touch on the on-screen GAS pedal, with each steering scheme.
    eng::SceneObject* gas = eng::engine().find("HUD/Controls/Gas");
    const eng::vec2 at = gas->get<eng::UIRect>()->screenRect().center();
    // This touch stays down through the three steering schemes, so the line has to follow the
    // scheme flags even though the input source does not change.
    in.setTouches({eng::Touch{.id = 1, .position = at, .phase = eng::TouchPhase::Stationary}});
    hold(0.2);
    EXPECT_EQ(controlsLine(), "Hold GAS to drive, BRAKE to slow down or reverse; the arrows steer");
    eng::ControlScheme::steeringWheel = true;
    hold(0.2);
    EXPECT_EQ(controlsLine(), "Hold GAS to drive, BRAKE to slow down or reverse; turn the wheel to steer");
    // One scheme is switched off before the next goes on, so the two flags are never set together
    // here.
    eng::ControlScheme::steeringWheel = false;
    eng::ControlScheme::tilt = true;
    hold(0.2);
    EXPECT_EQ(controlsLine(), "Hold GAS to drive, BRAKE to slow down or reverse; tilt the device to steer");
    in.setTouches({});

    // The keys again.
    in.setKey(eng::Key::Left, true);
    hold(0.2);
    in.setKey(eng::Key::Left, false);
    EXPECT_EQ(controlsLine(), FirstPlayHint::controlsFor(eng::InputSource::Keys));
}

TEST_F(FirstPlay, TheSpeedShowsAnRWhileReversing) {
    load(kTown, 1);
    ASSERT_FALSE(HasFatalFailure());
    eng::findObjectOfType<ReadyToGO>()->StartGame();
    eng::SceneObject* mark = eng::engine().find("HUD/DriveInfo/Speed/Reverse");
    ASSERT_NE(mark, nullptr);
    eng::engine().input.setKey(eng::Key::Up, true);
    eng::engine().advance(1.5);
    EXPECT_FALSE(mark->activeSelf()) << "driving forwards";
    eng::engine().input.setKey(eng::Key::Up, false);
    eng::engine().input.setKey(eng::Key::Down, true);  // brakes to a stop, then reverses
    eng::engine().advance(5.0);
    // Proves that the tractor really rolls backwards. Without it the R could be lit by the held
    // key alone, while still braking.
    EXPECT_LT(VehicleSceneManager::instance->newVehicle->get<eng::VehicleController>()->forwardSpeed(), -0.5f);
    EXPECT_TRUE(mark->activeSelf());
    eng::engine().input.setKey(eng::Key::Down, false);
    eng::engine().advance(4.0);
    EXPECT_FALSE(mark->activeSelf()) << "stopped";
}

TEST_F(FirstPlay, TheOrbitHintGoesWithTheOrbitView) {
    load(kTown, 1);
    ASSERT_FALSE(HasFatalFailure());
    pressStart();
    eng::FollowCamera* camera = eng::FollowCamera::find();
    eng::SceneObject* hint = eng::engine().find("HUD/CameraTutorial");
    // The view cycles orbit, hood, follow, so the order of the calls matters. The hint is read
    // with no frame in between: it has to change within SwitchView itself.
    camera->SwitchView();  // orbit
    EXPECT_TRUE(hint->activeSelf());
    eng::engine().advance(1.0);
    camera->SwitchView();  // hood
    EXPECT_FALSE(hint->activeSelf());
    camera->SwitchView();  // follow
    EXPECT_FALSE(hint->activeSelf());
}

}  // namespace

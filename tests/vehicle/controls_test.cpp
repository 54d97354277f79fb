// The on-screen driving controls and the keyboard, controller and tilt input they gather.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"
#include "platform/vehicle/control_scheme.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/vehicle_controller.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {

// Puts made-up keys, touches, pad axes and tilt into the engine's input, runs frames and reads the
// inputs that the driving controls write to the vehicles. Every test starts from build, which
// makes a new engine, two vehicles and a full set of on-screen controls. Setting an input does
// nothing by itself; a step has to follow before the controls act on it. The steering scheme is
// kept in static flags that outlive the engine, so build clears them and the tests that change
// them put them back.
struct ControlsRig {
    DrivingControls* controls = nullptr;
    VehicleController* player = nullptr;  // canControl on
    VehicleController* other = nullptr;   // canControl off
    SceneObject* canvas = nullptr;
};

// Both anchors are the same point, so the control keeps its size of 120 by 120 and sits at the
// given offset from that point of its parent. The image is the face whose colour shows whether the
// control is pressed.
SceneObject* control(SceneObject* parent, const char* name, vec2 anchor, vec2 offset) {
    SceneObject* o = engine().activeScene()->createObject(name, parent);
    auto* r = o->add<UIRect>();
    r->anchorMin = r->anchorMax = anchor;
    r->anchoredPosition = offset;
    r->sizeDelta = vec2(120.0f, 120.0f);
    o->add<Image>();
    return o;
}

/// A scene with the controls on a canvas and two vehicles without bodies (inputs only).
ControlsRig build() {
    // Because the engine is made anew, build may be called several times in one test; pointers
    // from an earlier rig are no longer valid then.
    test_support::freshEngine();
    std::string err;
    // A fatal ASSERT cannot be used here, as it returns without a value and this function returns
    // the rig.
    EXPECT_TRUE(engine().loadSceneNow("vehicle_course", &err)) << err;
    // These flags are static and would otherwise carry over from an earlier test.
    ControlScheme::tilt = ControlScheme::steeringWheel = false;
    Scene& s = *engine().activeScene();
    ControlsRig rig;
    rig.player = s.createObject("Player")->add<VehicleController>();
    rig.player->canControl = true;
    rig.other = s.createObject("Other")->add<VehicleController>();
    rig.canvas = s.createObject("HUD");
    rig.canvas->add<Canvas>();
    SceneObject* holder = s.createObject("DrivingControls", rig.canvas);
    holder->add<UIRect>()->fillParent();
    // The holder is switched off until all eight controls are assigned, so the component starts
    // with a complete set.
    holder->setActive(false);
    rig.controls = holder->add<DrivingControls>();
    rig.controls->gasButton = control(holder, "Gas", vec2(1, 0), vec2(-100, 100));
    rig.controls->brakeButton = control(holder, "Brake", vec2(1, 0), vec2(-250, 100));
    rig.controls->leftButton = control(holder, "Left", vec2(0, 0), vec2(100, 100));
    rig.controls->rightButton = control(holder, "Right", vec2(0, 0), vec2(250, 100));
    rig.controls->steeringWheel = control(holder, "Wheel", vec2(0, 0), vec2(180, 250));
    rig.controls->handbrakeButton = control(holder, "Handbrake", vec2(1, 0), vec2(-100, 250));
    rig.controls->boostButton = control(holder, "Boost", vec2(1, 0), vec2(-250, 250));
    rig.controls->gearButton = control(holder, "Gear", vec2(1, 0), vec2(-400, 100));
    holder->setActive(true);
    // One frame runs with everything in place before a test reads a rectangle or sends an input.
    engine().frame(0.02f);
    return rig;
}

vec2 centreOf(const SceneObject* o) { return o->get<UIRect>()->screenRect().center(); }

// The list is replaced on each call and the id is fixed, so the tests have one finger at most, and
// calling again moves that finger. The default phase is that of a finger held still.
void touch(vec2 at, TouchPhase phase = TouchPhase::Stationary) {
    Touch t;
    t.id = 1;
    t.position = at;
    t.phase = phase;
    engine().input.setTouches({t});
}

// A step is a frame of 0.02 s, so 50 of them make a second.
void step(int n = 1) {
    for (int i = 0; i < n; ++i) engine().frame(0.02f);
}

}  // namespace

TEST(DrivingControls, KeysDriveOnlyTheVehicleThatCanBeControlled) {
    ControlsRig rig = build();
    EXPECT_EQ(DrivingControls::instance, rig.controls);
    EXPECT_EQ(rig.controls->vehicles().size(), 2u);
    Input& in = engine().input;
    in.setKey(Key::W, true);
    in.setKey(Key::Space, true);
    in.setKey(Key::LeftShift, true);
    in.setKey(Key::D, true);
    // Gas, handbrake and boost need no build-up; the 30 steps, 0.6 s, are there for the steering
    // to reach its full value.
    step(30);
    EXPECT_EQ(rig.player->gasInput, 1.0f);
    EXPECT_EQ(rig.player->handbrakeInput, 1.0f);
    EXPECT_EQ(rig.player->boostInput, 1.0f);
    EXPECT_EQ(rig.player->steerInput, 1.0f);  // built up over a few steps
    EXPECT_EQ(rig.other->gasInput, 0.0f);
    in.setKey(Key::W, false);
    in.setKey(Key::D, false);
    // The Down key brakes. Swapped with W in one step, it shows that gas and brake follow their
    // keys at once while the steering takes time to return.
    in.setKey(Key::Down, true);
    step(1);
    EXPECT_EQ(rig.player->gasInput, 0.0f);
    EXPECT_EQ(rig.player->brakeInput, 1.0f);
    EXPECT_GT(rig.player->steerInput, 0.0f);  // returning, not snapped back
    in.clear();
}

TEST(DrivingControls, SteeringBuildsUpGraduallyFromKeys) {
    ControlsRig rig = build();
    engine().input.setKey(Key::Left, true);
    // A single step must give some steering to the left but less than a fifth of the full lock.
    step(1);
    const float first = rig.player->steerInput;
    EXPECT_LT(first, 0.0f);
    EXPECT_GT(first, -0.2f);
    step(30);
    // The comparison is exact: the build-up ends at -1 and does not run past it while the key
    // stays down.
    EXPECT_EQ(rig.player->steerInput, -1.0f);
    engine().input.clear();
}

TEST(DrivingControls, ButtonsAreHeldByATouchOnThemAndIgnoreTouchesElsewhere) {
    ControlsRig rig = build();
    Image* gasFace = rig.controls->gasButton->get<Image>();
    // A colour other than white shows that the pressed look is derived from the authored colour
    // and that this very colour comes back on release.
    gasFace->color = Color{0.2f, 0.8f, 0.4f, 1.0f};
    const Color authored = gasFace->color;
    touch(centreOf(rig.controls->gasButton), TouchPhase::Began);
    step(1);
    EXPECT_EQ(rig.player->gasInput, 1.0f);
    touch(centreOf(rig.controls->gasButton));
    step(5);
    EXPECT_EQ(rig.player->gasInput, 1.0f) << "held, not clicked";
    // Drawn pressed while held: darker, the same size (a shrinking button could slip from under
    // the finger at its edge).
    EXPECT_LT(gasFace->color.g, authored.g);
    EXPECT_EQ(gasFace->color.a, authored.a);
    EXPECT_EQ(rig.controls->gasButton->transform.localScale(), vec3(1.0f));
    // The brake's image was never given a colour, so the default one is what it must still have.
    EXPECT_EQ(rig.controls->brakeButton->get<Image>()->color, Color{}) << "the button not held looks as authored";
    // The same finger now begins a touch away from every control, which has to release the gas.
    touch(vec2(640, 300), TouchPhase::Began);  // open screen
    step(1);
    EXPECT_EQ(rig.player->gasInput, 0.0f);
    EXPECT_EQ(gasFace->color, authored) << "let go";
    touch(centreOf(rig.controls->brakeButton), TouchPhase::Began);
    step(1);
    EXPECT_EQ(rig.player->brakeInput, 1.0f);
    touch(centreOf(rig.controls->brakeButton), TouchPhase::Ended);
    step(1);
    EXPECT_EQ(rig.player->brakeInput, 0.0f);

    // A panel drawn over the gas button takes the touch.
    SceneObject* panel = engine().activeScene()->createObject("Panel", rig.canvas);
    // The panel is added to the canvas after the controls and fills it, so it lies over all of
    // them, and its image takes the touch.
    panel->add<UIRect>()->fillParent();
    panel->add<Image>();
    touch(centreOf(rig.controls->gasButton), TouchPhase::Began);
    step(1);
    EXPECT_EQ(rig.player->gasInput, 0.0f);
    engine().input.clear();
}

TEST(DrivingControls, DisableHidesAllAndEnableShowsTheDrivingButtons) {
    ControlsRig rig = build();
    DrivingControls& c = *rig.controls;
    // The handbrake button is switched on explicitly, so that hiding it is put to the test
    // whatever its state was.
    c.handbrakeButton->setActive(true);
    c.disable();
    for (SceneObject* o : {c.gasButton, c.brakeButton, c.leftButton, c.rightButton, c.steeringWheel, c.handbrakeButton,
                           c.boostButton, c.gearButton})
        EXPECT_FALSE(o->activeSelf()) << o->name;
    // The scheme decides about the steering controls as steps run, so a few steps are needed to
    // see that it leaves hidden ones alone.
    step(3);
    EXPECT_FALSE(c.leftButton->activeSelf()) << "the scheme must not bring hidden controls back";

    c.gearButton->setActive(true);  // handbrake off, gear on: both stay as they are
    c.boostButton->setActive(true);
    // These states are read before another step runs. With both scheme flags off, the next step
    // would hide the steering wheel again and keep the arrow buttons.
    c.enable();
    for (SceneObject* o : {c.gasButton, c.brakeButton, c.leftButton, c.rightButton, c.steeringWheel})
        EXPECT_TRUE(o->activeSelf()) << o->name;
    // Enabling switches off the boost button, which was on a moment ago, while the handbrake and
    // gear buttons keep the state they had.
    EXPECT_FALSE(c.boostButton->activeSelf());
    EXPECT_FALSE(c.handbrakeButton->activeSelf());
    EXPECT_TRUE(c.gearButton->activeSelf());
}

TEST(DrivingControls, TheSchemeChoosesTheSteeringControls) {
    struct Case {
        bool tilt, wheel;
        bool buttonsShown, wheelShown;
    };
    // The rows are buttons by default, nothing on the screen for tilt, and the wheel in place of
    // the buttons.
    for (const Case& k :
         {Case{false, false, true, false}, Case{true, false, false, false}, Case{false, true, false, true}}) {
        // The rig comes first in each round because build clears the flags; set before it, they
        // would be lost.
        ControlsRig rig = build();
        ControlScheme::tilt = k.tilt;
        ControlScheme::steeringWheel = k.wheel;
        rig.controls->enable();
        // Enabling shows every steering control, and the step after it lets the scheme hide those
        // it does not use.
        step(1);
        EXPECT_EQ(rig.controls->leftButton->activeSelf(), k.buttonsShown);
        EXPECT_EQ(rig.controls->rightButton->activeSelf(), k.buttonsShown);
        EXPECT_EQ(rig.controls->steeringWheel->activeSelf(), k.wheelShown);
    }
    ControlScheme::tilt = ControlScheme::steeringWheel = false;
}

TEST(DrivingControls, TiltSteersUnlessTheControllerDoes) {
    ControlsRig rig = build();
    ControlScheme::tilt = true;
    Input& in = engine().input;
    in.hasTilt = true;
    in.tilt = -0.25f;
    step(1);
    // The tilt is multiplied by the sensitivity and keeps its sign, so a negative tilt steers
    // left.
    EXPECT_FLOAT_EQ(rig.player->steerInput, -0.25f * rig.controls->tiltSensitivity);
    // The tilt is left as it was, so the exact 1.0 below shows that the stick replaces it and is
    // not added to it.
    in.setPadConnected(true);
    in.setPadAxis(PadAxis::LeftX, 1.0f);
    step(1);
    EXPECT_FLOAT_EQ(rig.player->steerInput, 1.0f);
    in.setPadAxis(PadAxis::LeftX, 0.0f);
    in.setPadConnected(false);
    in.hasTilt = false;
    in.tilt = 0.0f;
    ControlScheme::tilt = false;
}

TEST(DrivingControls, SteeringWheelTurnsWithTheTouchThatGrabbedIt) {
    ControlsRig rig = build();
    ControlScheme::steeringWheel = true;
    // The wheel is hidden under the default scheme; this step shows it, so that it can be grabbed.
    step(1);
    const vec2 c = centreOf(rig.controls->steeringWheel);
    // Screen y grows downwards, so the point 50 above the centre has the smaller y.
    touch(c + vec2(0, -50), TouchPhase::Began);  // grab at the top
    step(1);
    touch(c + vec2(50, 0), TouchPhase::Moved);  // a quarter turn clockwise
    step(1);
    // The steering is the angle turned divided by the lock angle. The finger went from the top to
    // the right side, which is 90 degrees; a lock of 180 would make that 0.5.
    EXPECT_NEAR(rig.player->steerInput, 90.0f / rig.controls->steeringWheelLock, 1e-3f);
    touch(c + vec2(50, 0), TouchPhase::Ended);
    // Half a second is enough for the wheel to turn back, and it ends at exactly zero.
    step(25);
    EXPECT_EQ(rig.player->steerInput, 0.0f) << "springs back when let go";
    ControlScheme::steeringWheel = false;
}

TEST(DrivingControls, SwitchedOffOrGameOverTheyReportNoDrivingOrFullHandbrake) {
    ControlsRig rig = build();
    Input& in = engine().input;
    in.setKey(Key::W, true);
    step(1);
    ASSERT_EQ(rig.player->gasInput, 1.0f);
    // Switching the controls off clears the vehicle's inputs at once, with no step in between.
    // Without that the last gas value would stay on the vehicle. The key is still down, so the
    // steps that follow show that it is no longer read.
    rig.controls->setEnabled(false);
    EXPECT_EQ(rig.player->gasInput, 0.0f);
    step(5);
    EXPECT_EQ(rig.player->gasInput, 0.0f);
    rig.controls->setEnabled(true);
    // This flag forces the full handbrake although no handbrake key or button is pressed.
    rig.controls->isHandBreakByGameOver = true;
    step(1);
    EXPECT_EQ(rig.player->handbrakeInput, 1.0f);
    in.clear();
}

TEST(DrivingControls, ADestroyedVehicleIsForgotten) {
    ControlsRig rig = build();
    destroy(&rig.other->object());
    // The step gives the controls the chance to drop the destroyed vehicle; the rig starts with
    // two, so one must be left.
    step(1);
    EXPECT_EQ(rig.controls->vehicles().size(), 1u);
    // The remaining vehicle has to be driven as before, which shows that the loss of one does not
    // stop the handling of the others.
    engine().input.setKey(Key::W, true);
    step(1);
    EXPECT_EQ(rig.player->gasInput, 1.0f);
    engine().input.clear();
}

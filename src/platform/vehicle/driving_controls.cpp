/*
 * Merges touches, keys, a game controller and tilt into one driving input and hands it to the
 * vehicles. Each physics step takes its input from the replay tape, the autopilot or the player,
 * in that order of precedence, and records it unless it came from the tape. Vehicle writes pass
 * through overridden(), so a forced stop wins over whatever was asked for. Frames only handle
 * looks: the wheel angle, for instance, is changed by physics steps and drawn by onFrame().
 */
#include "platform/vehicle/driving_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/control_scheme.h"

namespace eng {

DrivingControls* DrivingControls::instance = nullptr;

namespace {

constexpr float kPadDeadZone = 0.15f;
constexpr float kWheelReturn = 360.0f;  // degrees per second the released on-screen wheel springs back
// A held button's face is drawn this much darker. It keeps its size: a button that shrank under
// the finger could slip out from under it and let go of the gas.
constexpr float kPressedShade = 0.65f;

void show(SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

/// Angle of a screen point around a centre: 0 straight up, positive clockwise (y grows down).
float screenAngle(vec2 centre, vec2 p) { return glm::degrees(std::atan2(p.x - centre.x, centre.y - p.y)); }

// Maps an angle into -180 up to, but not including, 180. fmod keeps the sign of its dividend, so a
// negative remainder gets a full turn added: 190 becomes 10, then -170; -190 becomes -10, then
// 350, then 170.
float wrap180(float deg) {
    deg = std::fmod(deg + 180.0f, 360.0f);
    if (deg < 0.0f) deg += 360.0f;
    return deg - 180.0f;
}

}  // namespace

void DrivingControls::reflect(Reflect<DrivingControls>& r) {
    r.field("gasButton", &DrivingControls::gasButton)
        .field("brakeButton", &DrivingControls::brakeButton)
        .field("leftButton", &DrivingControls::leftButton)
        .field("rightButton", &DrivingControls::rightButton)
        .field("steeringWheel", &DrivingControls::steeringWheel)
        .field("handbrakeButton", &DrivingControls::handbrakeButton)
        .field("boostButton", &DrivingControls::boostButton)
        .field("gearButton", &DrivingControls::gearButton)
        .field("steeringWheelLock", &DrivingControls::steeringWheelLock)
        .field("tiltSensitivity", &DrivingControls::tiltSensitivity)
        .field("steerRate", &DrivingControls::steerRate)
        .field("sensitivity", &DrivingControls::sensitivity)
        .field("isHandBreakByGameOver", &DrivingControls::isHandBreakByGameOver)
        .field("bringToStop", &DrivingControls::bringToStop)
        .field("stopBrake", &DrivingControls::stopBrake);
    r.op("refreshVehicles", &DrivingControls::refreshVehicles)
        .op("disable", &DrivingControls::disable)
        .op("enable", &DrivingControls::enable);
}
TRACTOR_REGISTER(DrivingControls);

void DrivingControls::onCreate() { instance = this; }

void DrivingControls::onDestroy() {
    // A newer instance may have taken over already; destroying the older one must not clear it.
    if (instance == this) instance = nullptr;
}

void DrivingControls::onFirstFrame() {
    if (vehicles_.empty()) refreshVehicles();
}

void DrivingControls::refreshVehicles() { vehicles_ = findObjectsOfType<VehicleController>(); }

// The list holds plain pointers, so a vehicle that goes away has to be dropped here before the
// next step writes to it.
void DrivingControls::forget(const VehicleController* v) { std::erase(vehicles_, v); }

void DrivingControls::disable() {
    for (SceneObject* o :
         {gasButton, brakeButton, leftButton, rightButton, steeringWheel, handbrakeButton, boostButton, gearButton})
        show(o, false);
    // Without this, applyScheme() would show the steering controls again on the next frame.
    shown_ = false;
}

void DrivingControls::enable() {
    for (SceneObject* o : {gasButton, brakeButton, leftButton, rightButton, steeringWheel}) show(o, true);
    show(boostButton, false);
    shown_ = true;
}

void DrivingControls::onEnable() { keySteer_ = 0.0f; }

void DrivingControls::onDisable() {
    // Switched off: the vehicles get no input from now on.
    current_ = {};
    // wheelSteer() takes hold only of a touch that has just begun, so a finger still resting on
    // the wheel must be lifted and put down again after re-enabling.
    wheelTouch_ = -1;
    wheelAngle_ = 0.0f;
    write(current_);
}

void DrivingControls::onFrame() {
    if (shown_) applyScheme();
    // wheelAngle_ is positive clockwise, the opposite sense to a rotation about z.
    if (steeringWheel) steeringWheel->transform.setLocalEulerAngles(vec3(0.0f, 0.0f, -wheelAngle_));
    showPressed();
}

void DrivingControls::showPressed() {
    // Filled once, on the first frame that finds a control with an Image. Controls without one are
    // left out, which is what lets the loop below dereference the Image unchecked.
    if (looks_.empty())
        for (SceneObject* o : {gasButton, brakeButton, leftButton, rightButton, handbrakeButton, boostButton})
            if (o && o->get<Image>()) looks_.push_back({o, false, {}});
    for (Look& l : looks_) {
        const bool down = held(l.control);
        // Acts on changes only: saving the colour again while held would store the darkened one,
        // and the release could not restore the original.
        if (down == l.pressed) continue;
        l.pressed = down;
        Image& face = *l.control->get<Image>();
        if (down) l.color = face.color;
        face.color =
            down ? Color{l.color.r * kPressedShade, l.color.g * kPressedShade, l.color.b * kPressedShade, l.color.a}
                 : l.color;
    }
}

void DrivingControls::applyScheme() {
    // Tilt wins when both switches are on: neither the buttons nor the wheel show.
    const bool buttons = !ControlScheme::tilt && !ControlScheme::steeringWheel;
    show(leftButton, buttons);
    show(rightButton, buttons);
    show(steeringWheel, ControlScheme::steeringWheel && !ControlScheme::tilt);
}

void DrivingControls::onPhysicsStep() {
    InputTape& tape = engine().tape;
    if (tape.playing()) {
        // A replay drives with what the player drove with (none once the tape has no more).
        StepInput s{};
        tape.playStep(s);
        // Slots are positional: recordStep() below stores gas, brake, steer, handbrake, boost, and
        // both ends must keep that order.
        current_ = {s[0], s[1], s[2], s[3], s[4]};
        write(current_);
        return;
    }
    const float dt = Time::deltaTime();
    // Runs even while the autopilot drives, which drops the result, so that the key steering,
    // wheel angle and last used source stay current.
    const DrivingInput player = gather(dt);
    if (Autopilot::engaged()) {
        bool first = true;
        for (VehicleController* v : vehicles_)
            if (v->canControl && !v->externalController) {
                const DrivingInput in = overridden(Autopilot::drive(*v), *v);
                v->setInput(in);
                // Each vehicle gets an input of its own, but only the first one's is kept for the
                // tape.
                if (first) current_ = in;
                first = false;
            }
    } else {
        current_ = player;
        write(current_);
    }
    tape.recordStep({current_.gas, current_.brake, current_.steer, current_.handbrake, current_.boost});
}

void DrivingControls::write(const DrivingInput& in) {
    for (VehicleController* v : vehicles_)
        if (v->canControl && !v->externalController) v->setInput(overridden(in, *v));
}

DrivingInput DrivingControls::overridden(DrivingInput in, const VehicleController& v) const {
    if (bringToStop) {
        constexpr float kStanding = 0.5f;  // m/s: below this the brake pedal would start to reverse
        // Judged per vehicle by its own speed. At 3 m/s the brake is stopBrake; at 0.4 m/s the
        // brake is let go and the handbrake holds instead. Steering is left alone.
        const bool standing = std::abs(v.forwardSpeed()) < kStanding;
        in.gas = in.boost = 0.0f;
        in.brake = standing ? 0.0f : stopBrake;
        if (standing) in.handbrake = 1.0f;
    }
    if (isHandBreakByGameOver) in.handbrake = 1.0f;
    return in;
}

bool DrivingControls::held(const SceneObject* control) const {
    if (!control || !control->activeInHierarchy()) return false;
    for (const Touch& t : engine().input.touches()) {
        // The test uses where the touch is now, not where it began, so a finger can slide from one
        // button to another.
        if (t.phase == TouchPhase::Ended) continue;
        // The topmost UI graphic under the touch must be the control or a part of it.
        Graphic* g = ui().raycast(t.position);
        if (g && g->object().transform.isChildOf(control->transform)) return true;
    }
    return false;
}

float DrivingControls::wheelSteer(float dt) {
    const Input& in = engine().input;
    const UIRect* rect = steeringWheel ? steeringWheel->get<UIRect>() : nullptr;
    const bool usable = rect && steeringWheel->activeInHierarchy();
    const Touch* grab = nullptr;
    for (const Touch& t : in.touches())
        if (t.id == wheelTouch_ && t.phase != TouchPhase::Ended) grab = &t;
    // A wheel hidden while held lets go and springs back.
    if (!usable) grab = nullptr;
    if (!grab) {
        wheelTouch_ = -1;
        if (usable)
            for (const Touch& t : in.touches()) {
                if (t.phase != TouchPhase::Began) continue;
                Graphic* g = ui().raycast(t.position);
                if (!g || !g->object().transform.isChildOf(steeringWheel->transform)) continue;
                wheelTouch_ = t.id;
                // Remembers the offset between finger and wheel so the wheel does not jump when
                // grabbed: pressed at 30 degrees with the wheel at 0, it turns to 45 once the
                // finger reaches 75.
                wheelGrabAngle_ = screenAngle(rect->screenRect().center(), t.position) - wheelAngle_;
                grab = &t;
                break;
            }
    }
    if (grab) {
        // Wrapping keeps the turn continuous below the centre, where the finger's angle flips
        // sign: grabbed at 170 and moved to -170, the difference of -340 becomes 20.
        const float a = wrap180(screenAngle(rect->screenRect().center(), grab->position) - wheelGrabAngle_);
        wheelAngle_ = std::clamp(a, -steeringWheelLock, steeringWheelLock);
    } else {
        const float back = kWheelReturn * dt;
        // Snaps to zero within one step's travel instead of swinging past it. At 0.02 s a step is
        // 7.2 degrees: 10, 2.8, 0.
        wheelAngle_ = std::abs(wheelAngle_) <= back ? 0.0f : wheelAngle_ - std::copysign(back, wheelAngle_);
    }
    return steeringWheelLock > 0.0f ? wheelAngle_ / steeringWheelLock : 0.0f;
}

InputSource DrivingControls::inputSource() const {
    // Until a control has been used, the guess rests on the hardware: a connected pad first, then
    // a tilt sensor as the sign of a touch device.
    if (used_) return source_;
    const Input& in = engine().input;
    if (in.padConnected()) return InputSource::Pad;
    return in.hasTilt ? InputSource::Screen : InputSource::Keys;
}

DrivingInput DrivingControls::gather(float dt) {
    const Input& in = engine().input;
    DrivingInput out;
    // Handbrake and boost keys are left out, so they do not change the reported input source.
    const bool keys = in.key(Key::Up) || in.key(Key::W) || in.key(Key::Down) || in.key(Key::S) || in.key(Key::Left) ||
                      in.key(Key::A) || in.key(Key::Right) || in.key(Key::D);
    const bool screen = held(gasButton) || held(brakeButton) || held(leftButton) || held(rightButton);
    const bool gasKey = in.key(Key::Up) || in.key(Key::W) || held(gasButton);
    const bool brakeKey = in.key(Key::Down) || in.key(Key::S) || held(brakeButton);
    const bool left = in.key(Key::Left) || in.key(Key::A) || held(leftButton);
    const bool right = in.key(Key::Right) || in.key(Key::D) || held(rightButton);
    if (keys || screen) {
        source_ = keys ? InputSource::Keys : InputSource::Screen;
        used_ = true;
    }
    out.gas = gasKey ? 1.0f : 0.0f;
    out.brake = brakeKey ? 1.0f : 0.0f;
    out.handbrake = in.key(Key::Space) || held(handbrakeButton) ? 1.0f : 0.0f;
    out.boost = in.key(Key::LeftShift) || in.key(Key::RightShift) || held(boostButton) ? 1.0f : 0.0f;

    // Keys and buttons steer gradually (a tap is a small correction), and return faster.
    const float wanted = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
    // The rate doubles when nothing is held or the opposite side is. With steerRate 3, sensitivity
    // 1 and a 0.02 s step, steering moves 0.06 towards a held side and 0.12 back.
    const float rate = (wanted == 0.0f || wanted * keySteer_ < 0.0f ? 2.0f : 1.0f) * steerRate * sensitivity * dt;
    keySteer_ += std::clamp(wanted - keySteer_, -rate, rate);
    out.steer = keySteer_;

    // Call this once per step, since it also advances the spring-back, and before wheelTouch_ is
    // read, since it sets it.
    const float wheel = wheelSteer(dt);
    if (wheelTouch_ >= 0) {
        source_ = InputSource::Screen;
        used_ = true;
    }
    // The larger deflection wins; sources are not added together.
    if (std::abs(wheel) > std::abs(out.steer)) out.steer = wheel;

    bool padSteering = false;
    if (in.padConnected()) {
        out.gas = std::max(out.gas, std::clamp(in.padAxis(PadAxis::RightTrigger), 0.0f, 1.0f));
        out.brake = std::max(out.brake, std::clamp(in.padAxis(PadAxis::LeftTrigger), 0.0f, 1.0f));
        if (in.pad(PadButton::RightShoulder)) out.handbrake = 1.0f;
        if (in.pad(PadButton::LeftShoulder)) out.boost = 1.0f;
        const float stick = in.padAxis(PadAxis::LeftX);
        if (std::abs(stick) > kPadDeadZone) {
            // Rescaled so steering starts from zero at the edge of the dead zone: 0.15 gives 0,
            // 0.575 gives 0.5 and 1 gives 1.
            const float s = std::copysign((std::abs(stick) - kPadDeadZone) / (1.0f - kPadDeadZone), stick);
            if (std::abs(s) > std::abs(out.steer)) out.steer = s;
            // Set even when keys steer harder, as a deflected stick alone is enough to shut out
            // tilt.
            padSteering = true;
        }
        if (padSteering || out.gas > 0.0f || out.brake > 0.0f) {
            // Gas and brake may come from a key or button at this point, so those keep the source
            // while held.
            if (!keys && !screen) source_ = InputSource::Pad;
            used_ = true;
        }
    }
    // Tilt never overrides a game controller or held keys.
    if (ControlScheme::tilt && in.hasTilt && !padSteering && wanted == 0.0f)
        out.steer = std::clamp(in.tilt * tiltSensitivity * sensitivity, -1.0f, 1.0f);

    out.steer = std::clamp(out.steer, -1.0f, 1.0f);
    return out;
}

}  // namespace eng

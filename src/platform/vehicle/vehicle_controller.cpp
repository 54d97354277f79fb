/*
 * Turns five driving inputs into drive, brake and steering for each wheel, and speed and contacts
 * into sound and crash effects. Enabling lists the vehicle and builds its wheel rig, whose
 * pre-tick callback runs tick before each internal physics tick; disabling or destroying takes
 * both back. onPhysicsStep clears the inputs of a vehicle nobody drives and updates the engine
 * sound from the speed tick stored. In tick the order matters: steering and pedals are worked out
 * first, then handed to the rig wheel by wheel, then the rig is updated and its ground contacts
 * read.
 */
#include "platform/vehicle/vehicle_controller.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/particle_system.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_audio.h"
#include "platform/vehicle/wheel_rig.h"

namespace eng {

HandlingPreset VehicleController::handlingPreset = HandlingPreset::Simulator;
// Repeats the default above as the value to reset to; change both together.
TRACTOR_STATIC_RESET(VehicleController, [] { VehicleController::handlingPreset = HandlingPreset::Simulator; });

namespace {

std::vector<VehicleController*>& liveVehicles() {
    // Built on first use, so the list exists whenever the first vehicle is enabled. Order of entry
    // is enabling order.
    static std::vector<VehicleController*> list;
    return list;
}

/// What a handling preset changes on the authored values.
struct PresetFactors {
    float grip, steerSpeed, roll;
};
// On the default values Arcade raises grip from 1.5 to 1.95 and steering from 70 to 105 degrees
// per second, and halves the roll influence to 0.05. Simulator leaves the authored values as they
// are.
PresetFactors factors(HandlingPreset p) {
    switch (p) {
        case HandlingPreset::Arcade:
            return {1.3f, 1.5f, 0.5f};
        case HandlingPreset::Simulator:
            break;
    }
    return {1.0f, 1.0f, 1.0f};
}

constexpr float kKmh = 3.6f;
constexpr float kStandstill = 0.5f;     // m/s: below this, brake means reverse and gas after reverse drives
constexpr float kHoldSpeed = 0.3f;      // m/s: below this with no input the parking brake holds
constexpr double kCrashInterval = 0.3;  // s between two crash effects

}  // namespace

void VehicleWheel::reflect(Reflect<VehicleWheel>& r) {
    r.field("collider", &VehicleWheel::collider)
        .field("visual", &VehicleWheel::visual)
        .field("motor", &VehicleWheel::motor)
        .field("steer", &VehicleWheel::steer)
        .field("handbrake", &VehicleWheel::handbrake);
}

void VehicleController::reflect(Reflect<VehicleController>& r) {
    r.field("canControl", &VehicleController::canControl)
        .field("externalController", &VehicleController::externalController)
        .field("gasInput", &VehicleController::gasInput)
        .field("brakeInput", &VehicleController::brakeInput)
        .field("steerInput", &VehicleController::steerInput)
        .field("handbrakeInput", &VehicleController::handbrakeInput)
        .field("boostInput", &VehicleController::boostInput)
        .field("wheels", &VehicleController::wheels)
        .field("maxSpeed", &VehicleController::maxSpeed)
        .field("maxReverseSpeed", &VehicleController::maxReverseSpeed)
        .field("engineForce", &VehicleController::engineForce)
        .field("enginePower", &VehicleController::enginePower)
        .field("brakeForce", &VehicleController::brakeForce)
        .field("handbrakeForce", &VehicleController::handbrakeForce)
        .field("rollingResistance", &VehicleController::rollingResistance)
        .field("engineBraking", &VehicleController::engineBraking)
        .field("reverseDelay", &VehicleController::reverseDelay)
        .field("boostFactor", &VehicleController::boostFactor)
        .field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle)
        .field("steerSpeed", &VehicleController::steerSpeed)
        .field("grip", &VehicleController::grip)
        .field("rollInfluence", &VehicleController::rollInfluence)
        .field("crashImpulse", &VehicleController::crashImpulse)
        .field("cargoTag", &VehicleController::cargoTag)
        .field("sparks", &VehicleController::sparks)
        .field("crashShake", &VehicleController::crashShake)
        .field("engineVolume", &VehicleController::engineVolume)
        .field("engineIdlePitch", &VehicleController::engineIdlePitch)
        .field("engineMaxPitch", &VehicleController::engineMaxPitch)
        .field("hoodCameraOffset", &VehicleController::hoodCameraOffset)
        .field("speed", &VehicleController::speed);
}
TRACTOR_REGISTER(VehicleController);

VehicleController::VehicleController() = default;
VehicleController::~VehicleController() = default;

const std::vector<VehicleController*>& VehicleController::all() { return liveVehicles(); }

void VehicleController::setInput(const DrivingInput& in) {
    gasInput = std::clamp(in.gas, 0.0f, 1.0f);
    brakeInput = std::clamp(in.brake, 0.0f, 1.0f);
    steerInput = std::clamp(in.steer, -1.0f, 1.0f);
    handbrakeInput = std::clamp(in.handbrake, 0.0f, 1.0f);
    boostInput = std::clamp(in.boost, 0.0f, 1.0f);
}

DrivingInput VehicleController::input() const { return {gasInput, brakeInput, steerInput, handbrakeInput, boostInput}; }

Rigidbody* VehicleController::body() const { return object().get<Rigidbody>(); }

Trailer* VehicleController::trailer() const {
    // Traffic asks for every vehicle's trailer every tick; the search runs again only after
    // the scenes changed.
    if (trailerFoundAt_ != engine().sceneVersion()) {
        // trailerFoundAt_ starts with all bits set, so the first call searches. A null result is
        // cached as well, which spares vehicles without a trailer the repeated search.
        trailer_ = object().getInChildren<Trailer>();
        trailerFoundAt_ = engine().sceneVersion();
    }
    return trailer_;
}

void VehicleController::onCreate() {
    engineSound_ = VehicleAudio::create(object(), "EngineSound", "engine", true, engineVolume);
    crashSound_ = VehicleAudio::create(object(), "CrashSound", "crash", false, 1.0f);
}

void VehicleController::onEnable() {
    liveVehicles().push_back(this);
    build();
    if (engineSound_) engineSound_->play();
}

void VehicleController::onDisable() {
    std::erase(liveVehicles(), this);
    release();
    if (engineSound_ && !engineSound_->destroyed()) engineSound_->stop();
}

// Repeats the clean-up of onDisable, which is harmless when that already ran: the erase finds
// nothing and release returns at once. The controls and the camera are told to drop this vehicle
// so they keep no pointer to it.
void VehicleController::onDestroy() {
    std::erase(liveVehicles(), this);
    release();
    if (DrivingControls::instance) DrivingControls::instance->forget(this);
    FollowCamera::forgetTarget(this);
}

void VehicleController::build() {
    // One rig at a time: a second one would register a second callback and lose the id of the
    // first.
    if (rig_) return;
    Rigidbody* rb = body();
    if (!rb) {
        logWarning("VehicleController on '" + object().path() + "' needs a Rigidbody on the same object");
        return;
    }
    PhysicsWorld& world = PhysicsWorld::of(*this);
    const PresetFactors f = factors(handlingPreset);
    rig_ = std::make_unique<WheelRig>(world, *rb, wheels, grip * f.grip, rollInfluence * f.roll);
    // The callback captures this, so release must unregister it before the vehicle goes away.
    preTick_ = world.addPreTick([this](float h) { tick(h); });
}

void VehicleController::release() {
    if (!rig_) return;
    if (Scene* s = object().scene())
        if (PhysicsWorld* w = s->findService<PhysicsWorld>()) w->removePreTick(preTick_);
    rig_.reset();
    preTick_ = 0;
}

// Sets output group, pitch and volume once without waiting for a physics step.
void VehicleController::onFirstFrame() { updateSound(); }

void VehicleController::onPhysicsStep() {
    // Nobody drives this vehicle: no input may move it.
    if (!canControl && !externalController) setInput({});
    updateSound();
}

void VehicleController::tick(float dt) {
    if (!rig_) return;
    // The preset is read every tick, so a change of handlingPreset reaches vehicles already built.
    const PresetFactors f = factors(handlingPreset);
    rig_->setGrip(grip * f.grip);
    rig_->setRollInfluence(rollInfluence * f.roll);

    btRigidBody* b = rig_->body();
    const float v = rig_->forwardSpeed();
    forwardSpeed_ = v;
    // Length of the whole velocity, sideways and vertical parts included, while v is the forward
    // part with its sign. The pedals use v; the sound uses speed.
    speed = static_cast<float>(b->getLinearVelocity().length()) * kKmh;

    // Steering: the reachable angle shrinks with speed, and the wheels turn at a limited rate.
    const float topSpeed = std::max(1.0f, maxSpeed) / kKmh;
    const float speedShare = std::clamp(std::abs(v) / topSpeed, 0.0f, 1.0f);
    // With the default 45 km/h (12.5 m/s), 32 and 9 degrees, a vehicle at 6.25 m/s has a speed
    // share of 0.5 and can steer up to 20.5 degrees.
    const float lock = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * speedShare;
    const float wanted = std::clamp(steerInput, -1.0f, 1.0f) * lock;
    // At 70 degrees per second and a tick of 0.02 s the wheels turn at most 1.4 degrees per tick,
    // also on the way back to centre.
    const float maxTurn = steerSpeed * f.steerSpeed * dt;
    steerAngle_ += std::clamp(wanted - steerAngle_, -maxTurn, maxTurn);

    // Pedals: gas drives forward (or brakes a reversing vehicle); brake brakes a moving vehicle
    // and reverses a standing one.
    const float boostGain = 1.0f + (boostFactor - 1.0f) * std::clamp(boostInput, 0.0f, 1.0f);
    const float top = topSpeed * boostGain;
    int driven = 0;
    for (int i = 0; i < rig_->count(); ++i) driven += rig_->wheel(i).motor ? 1 : 0;
    // Avoids a division by zero for a vehicle without motor wheels.
    driven = std::max(driven, 1);
    // Force for one driven wheel: the smaller of the fixed force and the wheel's share of the
    // power at this speed. With 6000 N, 60000 W and two driven wheels the two meet at 5 m/s; at 10
    // m/s 3000 N remain. The floor of 0.5 m/s keeps the division finite at standstill.
    auto driveForce = [&](float speedNow, float limit, float gain) {
        const float pull =
            std::min(engineForce * gain, enginePower * gain / std::max(std::abs(speedNow), 0.5f) / driven);
        // Full force up to 90 % of the limit, then a straight fade: with a limit of 12.5 m/s, half
        // is left at 11.875 m/s and none from 12.5 m/s on.
        const float taper = std::clamp((limit - speedNow) / (0.1f * limit), 0.0f, 1.0f);  // the model has no drag
        return pull * taper;
    };
    // The brake reverses only after a clear stop: held at a standstill for reverseDelay.
    if (brakeInput > 0.0f && gasInput == 0.0f && v <= kStandstill)
        stillBraking_ += dt;
    else
        stillBraking_ = 0.0f;
    // The first matching branch wins, and none sets both drive and brake. Gas is tested before
    // brake, so with both pedals down the brake pedal has no effect. stillBraking_ goes on
    // counting while the vehicle reverses, since v is then still below kStandstill; releasing the
    // brake or touching the gas restarts the delay.
    float drive = 0.0f, brake = 0.0f, engineBrake = 0.0f;
    if (!canControl && !externalController) {
        brake = brakeForce;  // nobody at the wheel: the brakes hold it
    } else if (gasInput > 0.0f && v > -kStandstill) {
        drive = gasInput * driveForce(v, top, boostGain);
    } else if (gasInput > 0.0f) {
        brake = gasInput * brakeForce;
    } else if (brakeInput > 0.0f && v > kStandstill) {
        brake = brakeInput * brakeForce;
    } else if (brakeInput > 0.0f && stillBraking_ < reverseDelay) {
        brake = brakeForce;  // stopped: hold it there before reverse engages
    } else if (brakeInput > 0.0f) {
        // Speed is negated so the same fade works backwards: 12 km/h is 3.33 m/s, so the force
        // fades from 3 m/s on. The gain of 1 keeps boost out of reverse.
        drive = -brakeInput * driveForce(-v, std::max(1.0f, maxReverseSpeed) / kKmh, 1.0f);
    } else if (std::abs(v) < kHoldSpeed) {
        brake = 0.5f * brakeForce;  // parking hold: no creeping away on the flat
    } else {
        brake = rollingResistance;
        const float range = v > 0.0f ? topSpeed : std::max(1.0f, maxReverseSpeed) / kKmh;
        // Grows with speed: at half of top speed a driven wheel gets 650 of the 1300 N, on top of
        // the rolling resistance that each wheel gets.
        engineBrake = engineBraking * std::min(std::abs(v) / range, 1.0f);
    }
    // Running away downhill: the engine holds the vehicle near its top speed.
    const float overspeed = std::clamp((std::abs(v) - top) / (0.1f * top), 0.0f, 1.0f);

    grounded_ = 0;
    for (int i = 0; i < rig_->count(); ++i) {
        const VehicleWheel& w = rig_->wheel(i);
        float wheelDrive = w.motor ? drive : 0.0f;
        float wheelBrake = w.motor || drive == 0.0f ? brake : 0.0f;
        if (w.motor) wheelBrake += engineBrake;
        // Overspeed takes the drive away even with the gas held. With a top of 12.5 m/s, 13.125
        // m/s gives a share of 0.5 and so at least 2500 N of the default 5000 N brake.
        if (w.motor && overspeed > 0.0f) {
            wheelDrive = 0.0f;
            wheelBrake = std::max(wheelBrake, overspeed * brakeForce);
        }
        // A light pull of 0.3 leaves 70 % of the drive and brakes with at least 2400 of 8000 N;
        // from 0.5 on the drive is cut entirely. Taking the larger value means foot brake and
        // handbrake do not add up.
        if (w.handbrake && handbrakeInput > 0.0f) {
            wheelDrive *= 1.0f - handbrakeInput;
            if (handbrakeInput >= 0.5f) wheelDrive = 0.0f;
            wheelBrake = std::max(wheelBrake, handbrakeInput * handbrakeForce);
        }
        rig_->setDrive(i, wheelDrive);
        rig_->setBrake(i, wheelBrake);
        rig_->setSteer(i, w.steer ? steerAngle_ : 0.0f);
    }
    // Bullet does not simulate a sleeping body, so pedal or steering input has to wake it.
    if (drive != 0.0f || std::abs(steerInput) > 0.0f) b->activate();
    rig_->update(dt);
    grounded_ = rig_->grounded();
}

void VehicleController::updateSound() {
    if (!engineSound_ || engineSound_->destroyed()) return;
    engineSound_->output = VehicleAudio::outputGroup;
    if (crashSound_) crashSound_->output = VehicleAudio::outputGroup;
    const float share = std::clamp(speed / std::max(1.0f, maxSpeed), 0.0f, 1.2f);
    // With the default pitches, half of maxSpeed gives 1.1, and full gas adds 0.08. The share may
    // reach 1.2, so the pitch still climbs a little when the vehicle runs faster than maxSpeed.
    engineSound_->pitch = engineIdlePitch + (engineMaxPitch - engineIdlePitch) * share + 0.08f * gasInput;
    engineSound_->volume = engineVolume * (0.7f + 0.3f * std::max(gasInput, share));
}

void VehicleController::onCollisionEnter(const Collision& c) {
    if (isCargo(c.other)) return;  // crates knocking on the trolley make no crash
    if (c.impulse < crashImpulse) return;
    crash(c.point, c.impulse);
}

bool VehicleController::isCargo(const SceneObject* other) const {
    // An empty cargoTag switches the exemption off; without that test it would match objects that
    // have an empty tag.
    return other && !cargoTag.empty() && other->tag == cargoTag;
}

void VehicleController::crash(vec3 point, float impulse) {
    const double now = Time::time();
    // A negative lastCrash_ means no crash yet, so the first one passes even at time zero. Later
    // ones inside the interval are dropped whole, however hard they are.
    if (lastCrash_ >= 0.0 && now - lastCrash_ < kCrashInterval) return;
    lastCrash_ = now;
    // Scales from the threshold up: at the default 1500 N*s an impulse of 1500 gives 0.25, 3000
    // gives 0.5, and 6000 or more gives 1. That makes 17, 25 and 40 sparks.
    const float strength = std::clamp(impulse / std::max(1.0f, 4.0f * crashImpulse), 0.25f, 1.0f);
    if (crashSound_ && !crashSound_->destroyed()) crashSound_->playOneShot("crash", strength);
    if (sparks) {
        sparks->transform().setPosition(point);
        sparks->emit(static_cast<int>(10 + 30 * strength));
    }
    // The camera shakes just for the vehicle it follows, so crashes among other cars leave the
    // view still.
    if (FollowCamera* cam = FollowCamera::find(); cam && cam->target == this) cam->shake(crashShake * strength);
}

}  // namespace eng

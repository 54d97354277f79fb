// VehicleController: a wheeled vehicle on the physics layer's rigid body, driven through five
// inputs (gas, brake, steering, handbrake, boost).
//
// Object tree it expects (see content/templates/Tractor_1.json):
//   Root         Rigidbody + colliders (the chassis), VehicleController
//     Wheel...   WheelCollider (the wheel's mount point on the chassis), listed in `wheels`
//       Visual   the wheel's look; spun about its local x axis and steered about its local y
//                axis, moved along the suspension. Put meshes with fixed rotations under it.
//     Trolley    optional Trailer (a second body on a hitch)
//
// The simulation is Bullet's raycast vehicle, updated before every internal physics tick. Its
// wheel rays hit only static and kinematic colliders (terrain and props), never the trolley,
// crates or other vehicles. Each step the wheels' runtime values (ground hit, slips, rpm) are
// written to their WheelColliders and the visuals follow.
//
// Who writes the inputs: the on-screen controls (and through them the autopilot) for vehicles
// with `canControl` set, or an AI driver (which sets `externalController`). With neither, the
// inputs are held at zero every step and the brakes are on, so no input moves the vehicle and
// it does not coast on.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace eng {

class AudioSource;
class ParticleSystem;
class Rigidbody;
class Trailer;
class WheelCollider;
class WheelRig;

/// Handling presets; the game selects the first (Simulator) at level start.
enum class HandlingPreset { Simulator, Arcade };

/// One wheel of a vehicle or trailer.
struct VehicleWheel {
    TRACTOR_RECORD(VehicleWheel)
    WheelCollider* collider = nullptr;  ///< on the wheel's object: mount point, radius, suspension
    SceneObject* visual = nullptr;      ///< the wheel's look (may be empty)
    bool motor = false;                 ///< driven by the engine
    bool steer = false;                 ///< turned by the steering
    bool handbrake = false;             ///< locked by the handbrake
};

/// The five driving inputs, as one value the controls, the autopilot and AI drivers produce.
struct DrivingInput {
    float gas = 0.0f;        ///< 0..1
    float brake = 0.0f;      ///< 0..1; also reverses once the vehicle has stopped
    float steer = 0.0f;      ///< -1 full left .. 1 full right
    float handbrake = 0.0f;  ///< 0..1
    float boost = 0.0f;      ///< 0..1
};

class VehicleController : public Component {
    TRACTOR_COMPONENT(VehicleController)
public:
    /// Handling preset of every vehicle (set by the game at level start).
    static HandlingPreset handlingPreset;

    // ---- switches and inputs ---------------------------------------------------------------
    /// The vehicle accepts input from the on-screen controls (and the autopilot).
    bool canControl = false;
    /// Inputs come from an AI driver; the controls leave this vehicle alone.
    bool externalController = false;
    float gasInput = 0.0f;        ///< 0..1
    float brakeInput = 0.0f;      ///< 0..1; the brake lights read this
    float steerInput = 0.0f;      ///< -1..1, positive right
    float handbrakeInput = 0.0f;  ///< 0..1
    float boostInput = 0.0f;      ///< 0..1

    // ---- authored handling -----------------------------------------------------------------
    std::vector<VehicleWheel> wheels;
    float maxSpeed = 45.0f;            ///< km/h; drive force fades to 0 over the last 10 %
    float maxReverseSpeed = 12.0f;     ///< km/h
    float engineForce = 6000.0f;       ///< N per driven wheel, at low speed
    float enginePower = 60000.0f;      ///< W for all driven wheels together
    float brakeForce = 5000.0f;        ///< N per wheel at full brake
    float handbrakeForce = 8000.0f;    ///< N per handbrake wheel
    float rollingResistance = 450.0f;  ///< N per wheel with neither gas nor brake
    /// N per driven wheel at top speed with neither gas nor brake, falling with speed: the
    /// engine holds a heavy vehicle back as soon as the gas is released.
    float engineBraking = 1300.0f;
    /// Seconds the vehicle stands still with the brake held before the brake reverses it.
    float reverseDelay = 0.5f;
    float boostFactor = 1.25f;         ///< force and top speed factor at full boost
    float maxSteerAngle = 32.0f;       ///< degrees, at standstill
    float highSpeedSteerAngle = 9.0f;  ///< degrees, at top speed (a gentle cap for the cargo)
    float steerSpeed = 70.0f;          ///< degrees per second the steered wheels turn
    float grip = 1.5f;                 ///< tyre friction (Bullet's friction slip), ~ a coefficient
    float rollInfluence = 0.1f;        ///< 0 keeps the body level in turns, 1 is free roll

    // ---- authored effects ------------------------------------------------------------------
    float crashImpulse = 1500.0f;      ///< N*s; softer contacts make no crash
    std::string cargoTag;              ///< objects with this tag (the load) knock without a crash
    ParticleSystem* sparks = nullptr;  ///< moved to the crash point and burst (may be empty)
    float crashShake = 0.6f;           ///< camera shake of a hard crash, metres
    float engineVolume = 0.6f;
    float engineIdlePitch = 0.6f;             ///< engine pitch standing still
    float engineMaxPitch = 1.6f;              ///< engine pitch at top speed
    vec3 hoodCameraOffset{0.0f, 2.3f, 0.6f};  ///< hood view eye point, vehicle space

    // ---- readouts (each physics step) ------------------------------------------------------
    /// Speed in km/h (never negative).
    float speed = 0.0f;
    /// Speed along the vehicle's forward axis, m/s (negative when reversing).
    float forwardSpeed() const { return forwardSpeed_; }
    /// Current angle of the steered wheels, degrees, positive right.
    float steerAngle() const { return steerAngle_; }
    /// Wheels touching the ground this step.
    int groundedWheels() const { return grounded_; }

    /// The live (enabled, active) vehicle controllers, in enabling order.
    static const std::vector<VehicleController*>& all();

    /// Sets the five inputs at once.
    void setInput(const DrivingInput& in);
    DrivingInput input() const;
    /// The chassis body (on this object).
    Rigidbody* body() const;
    /// The trailer among this vehicle's children, or none.
    Trailer* trailer() const;
    /// Crash effects (sound, sparks, camera shake) at `point`; called for hard contacts of the
    /// chassis or the trailer with anything not tagged cargoTag.
    void crash(vec3 point, float impulse);
    /// A contact with the load, which makes no crash.
    bool isCargo(const SceneObject* other) const;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onFirstFrame() override;
    void onPhysicsStep() override;
    void onCollisionEnter(const Collision& c) override;
    void onDestroy() override;

    VehicleController();
    ~VehicleController() override;

private:
    void build();
    void release();
    void tick(float dt);  // one internal physics tick (pre-tick callback)
    void updateSound();

    std::unique_ptr<WheelRig> rig_;
    int preTick_ = 0;
    AudioSource* engineSound_ = nullptr;
    AudioSource* crashSound_ = nullptr;
    float forwardSpeed_ = 0.0f;
    float steerAngle_ = 0.0f;
    float stillBraking_ = 0.0f;  // seconds stopped with the brake held
    int grounded_ = 0;
    double lastCrash_ = -1.0;
    mutable Trailer* trailer_ = nullptr;
    mutable uint64_t trailerFoundAt_ = ~uint64_t{0};
};

}  // namespace eng

TRACTOR_ENUM(eng::HandlingPreset, Simulator, Arcade)

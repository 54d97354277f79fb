// Trailer: a second body on a hitch behind a vehicle (the tractor's trolley), with its own
// undriven wheels.
//
// The trailer object is a child of the vehicle's root and carries its own Rigidbody and
// colliders (bed and side boards). The hitch is a six-degree spring joint with locked linear
// axes and limited angles (rotation order YXZ: pitch +-maxPitch, yaw +-maxYaw, roll +-maxRoll),
// anchored at `hitchPoint`; the two bodies do not collide with each other.
//
// A reset that teleports the vehicle may straighten the trailer by setting this object's local
// rotation to identity and its velocity to zero: the trailer then also returns to the local
// position it was authored at, so the hitch stays closed.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/vehicle/vehicle_controller.h"

class btGeneric6DofSpring2Constraint;

namespace eng {

class Rigidbody;

class Trailer : public Component {
    TRACTOR_COMPONENT(Trailer)
public:
    std::vector<VehicleWheel> wheels;   ///< motor and steer are ignored
    vec3 hitchPoint{0.0f, 0.0f, 2.0f};  ///< hitch position in this object's space
    float maxPitch = 30.0f;             ///< degrees
    float maxYaw = 75.0f;               ///< degrees
    float maxRoll = 20.0f;              ///< degrees
    float brakeForce = 1500.0f;         ///< N per wheel at the tractor's full brake
    float rollingResistance = 60.0f;    ///< N per wheel
    float grip = 1.5f;                  ///< tyre friction (Bullet's friction slip)
    float rollInfluence = 0.1f;         ///< 0 keeps the bed level in turns, 1 is free roll

    /// The vehicle pulling this trailer (on a parent object), or none.
    VehicleController* vehicle() const { return vehicle_; }
    Rigidbody* body() const;
    /// Distance between the hitch's anchor on the trailer and on the vehicle, metres.
    float hitchGap() const;
    /// Hitch angle: the trailer's heading relative to the vehicle's, degrees, positive right.
    float hitchAngle() const;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onPhysicsStep() override;
    void onCollisionEnter(const Collision& c) override;
    void onDestroy() override;
    Trailer();
    ~Trailer() override;

private:
    void attach();
    void detach();
    void tick(float dt);

    VehicleController* vehicle_ = nullptr;
    std::unique_ptr<WheelRig> rig_;
    std::unique_ptr<btGeneric6DofSpring2Constraint> hitch_;
    int preTick_ = 0;
    vec3 restLocalPosition_{0.0f};
    uint64_t seenVersion_ = 0;
};

}  // namespace eng

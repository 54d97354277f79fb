// WheelRig (package-internal): a Bullet raycast vehicle on a Rigidbody, built from VehicleWheel
// records, with a wheel raycaster that hits only static and kinematic colliders. Used by the
// vehicle controller (driven wheels) and the trailer (free wheels). The owner calls update()
// from the physics world's pre-tick callback; each update writes the wheels' run-time values to
// their WheelColliders and moves the visuals.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/math.h"
#include "platform/vehicle/vehicle_controller.h"

class btRaycastVehicle;
class btRigidBody;

namespace eng {

class PhysicsWorld;
class Rigidbody;
class WheelRaycaster;

class WheelRig {
public:
    /// `extraSupport`: a point (object space) that carries part of the weight besides the
    /// wheels, such as a trailer's hitch; it is used to size the static sag of each wheel.
    WheelRig(PhysicsWorld& world, Rigidbody& body, const std::vector<VehicleWheel>& wheels, float grip,
             float rollInfluence, std::optional<vec3> extraSupport = std::nullopt);
    ~WheelRig();
    WheelRig(const WheelRig&) = delete;
    WheelRig& operator=(const WheelRig&) = delete;

    int count() const { return static_cast<int>(wheels_.size()); }
    const VehicleWheel& wheel(int i) const { return wheels_[i].setup; }
    btRigidBody* body() const { return body_; }

    /// Per-wheel commands for the next update: steering (degrees, positive right), drive force
    /// (N, along the wheel) and brake force (N).
    void setSteer(int i, float degrees);
    void setDrive(int i, float newtons);
    void setBrake(int i, float newtons);
    void setGrip(float grip);
    void setRollInfluence(float r);

    /// One internal tick: rays, suspension and tyre forces, then the wheels' state and visuals.
    void update(float dt);

    /// Velocity of the body along its forward axis, m/s.
    float forwardSpeed() const;
    int grounded() const { return grounded_; }

private:
    struct Wheel {
        VehicleWheel setup;
        float radius = 0.5f;
        float drive = 0.0f, brake = 0.0f, steer = 0.0f;
        float spin = 0.0f;            // degrees about the axle
        float spinRate = 0.0f;        // rad/s
        quat wheelInRoot{kIdentity};  // the wheel object's rotation relative to the body object
        mat4 parentFromRoot{1.0f};    // the visual's parent space from the body object's space
        quat parentFromRootRot{kIdentity};
    };
    void writeState(int i, float dt);

    btRigidBody* body_ = nullptr;
    vec3 centerOfMass_{0.0f};
    std::unique_ptr<WheelRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    std::vector<Wheel> wheels_;
    int grounded_ = 0;
};

}  // namespace eng

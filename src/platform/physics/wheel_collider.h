// WheelCollider: the authored data of one vehicle wheel and its run-time state. It holds data
// only: the vehicle package builds its raycast vehicle from these fields and writes the state
// (rpm, ground hit, pose) back every physics step.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace eng {

class Collider;

/// The ground contact of a wheel.
struct WheelHit {
    vec3 point{0.0f};               ///< contact point, world
    vec3 normal{0.0f, 1.0f, 0.0f};  ///< ground normal, world
    vec3 forwardDir{0.0f, 0.0f, 1.0f};
    vec3 sidewaysDir{1.0f, 0.0f, 0.0f};
    float force = 0.0f;            ///< suspension force, N
    float forwardSlip = 0.0f;      ///< longitudinal slip (0 rolling freely, 1 spinning or locked)
    float sidewaysSlip = 0.0f;     ///< lateral slip (0 gripping, 1 sliding), signed
    Collider* collider = nullptr;  ///< the ground collider
};

class WheelCollider : public Component {
    TRACTOR_COMPONENT(WheelCollider)
public:
    // Authored.
    float radius = 0.5f;               ///< m
    float suspensionDistance = 0.25f;  ///< m, suspension travel
    float spring = 25.0f;              ///< stiffness (Bullet: per unit of chassis mass)
    float damper = 2.0f;               ///< damping (Bullet: relaxation per unit of chassis mass)
    vec3 center{0.0f};                 ///< wheel centre at rest, local

    // Inputs, set by the vehicle controller.
    float steerAngle = 0.0f;   ///< degrees, positive turns right
    float motorTorque = 0.0f;  ///< N*m
    float brakeTorque = 0.0f;  ///< N*m

    // State, written by the vehicle package.
    float rpm() const { return rpm_; }
    void setRpm(float rpm) { rpm_ = rpm; }
    bool isGrounded() const { return grounded_; }
    /// The ground contact; when airborne returns false and a default hit.
    bool getGroundHit(WheelHit& hit) const;
    void setGroundHit(const WheelHit& hit);
    void clearGroundHit();
    /// Pose of the wheel's centre (spin and steering included); the object's pose until the
    /// vehicle package writes one.
    void getWorldPose(vec3& position, quat& rotation) const;
    void setWorldPose(vec3 position, quat rotation);

private:
    float rpm_ = 0.0f;
    bool grounded_ = false;
    WheelHit hit_;
    bool hasPose_ = false;
    vec3 posePosition_{0.0f};
    quat poseRotation_{kIdentity};
};

}  // namespace eng

// WaterWheel: one wheel of the player vehicle. While the wheel is in water it shows the water
// wheel visual instead of the normal one (spinning with it) and throws up spray by speed.
// The wheel's object needs a collider of the vehicle (e.g. a small trigger) to feel the water.
#pragma once

#include "platform/core/component.h"

namespace eng {
class MeshRenderer;
class ParticleSystem;
class VehicleController;
}  // namespace eng

class WaterWheel : public eng::Component {
    TRACTOR_COMPONENT(WaterWheel)
public:
    /// The normal wheel's visual; the water wheel follows its spin.
    eng::Transform* WheelTransform = nullptr;
    /// The visual shown while in water.
    eng::Transform* WaterWheelTransform = nullptr;
    eng::MeshRenderer* WheelMeshRendrer = nullptr;
    eng::MeshRenderer* WaterWheelMeshRendrer = nullptr;
    /// Spray thrown up in water (may be empty).
    eng::ParticleSystem* particleSystem = nullptr;
    /// Spray size factor: start size = speed (km/h) / 160 x ParticleSize.
    float ParticleSize = 4.0f;

    void onFirstFrame() override;
    void onPhysicsStep() override;
    void onTriggerStay(eng::SceneObject& other) override;
    void onTriggerExit(eng::SceneObject& other) override;

private:
    void showWater(bool inWater);
    eng::VehicleController* vehicle_ = nullptr;
};

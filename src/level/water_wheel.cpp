/*
 * Swaps two wheel visuals on contact with "Water" triggers and scales the spray with the vehicle's
 * speed. onFirstFrame() finds the vehicle and both renderers and starts in the dry state; the
 * trigger callbacks then switch through showWater(), while onPhysicsStep() updates spin and spray
 * whether or not the wheel is in water.
 */
#include "level/water_wheel.h"

#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/vehicle/vehicle_controller.h"

void WaterWheel::reflect(eng::Reflect<WaterWheel>& r) {
    r.field("WheelTransform", &WaterWheel::WheelTransform)
        .field("WaterWheelTransform", &WaterWheel::WaterWheelTransform)
        .field("WheelMeshRendrer", &WaterWheel::WheelMeshRendrer)
        .field("WaterWheelMeshRendrer", &WaterWheel::WaterWheelMeshRendrer)
        .field("particleSystem", &WaterWheel::particleSystem)
        .field("ParticleSize", &WaterWheel::ParticleSize);
}
TRACTOR_REGISTER(WaterWheel);

namespace {
eng::MeshRenderer* rendererOf(eng::Transform* t) {
    return t ? t->object().getInChildren<eng::MeshRenderer>(true) : nullptr;
}
}  // namespace

void WaterWheel::onFirstFrame() {
    vehicle_ = object().getInParent<eng::VehicleController>();
    // Both renderer fields are overwritten here, so authored values have no effect; an empty
    // transform gives null, which showWater() skips.
    WheelMeshRendrer = rendererOf(WheelTransform);
    WaterWheelMeshRendrer = rendererOf(WaterWheelTransform);
    showWater(false);
}

void WaterWheel::onPhysicsStep() {
    // The normal wheel's x angle becomes the water wheel's y angle, with z held at 90: a spin of
    // 30 gives (0, 30, 90).
    if (WheelTransform && WaterWheelTransform)
        WaterWheelTransform->setLocalEulerAngles(eng::vec3(0.0f, WheelTransform->localEulerAngles().x, 90.0f));
    if (!particleSystem) return;
    const float speed = vehicle_ ? vehicle_->speed : 0.0f;
    if (speed < 2.0f) {
        particleSystem->emitting = false;
    } else {
        // At speed 80 with ParticleSize 4 the start size is 80 / 160 x 4 = 2.
        particleSystem->settings.startSize = speed / 160.0f * ParticleSize;
        particleSystem->emitting = true;
    }
}

void WaterWheel::onTriggerStay(eng::SceneObject& other) {
    // Repeated while contact lasts, so if the wheel leaves one water trigger while still inside
    // another, the next call restores the water state.
    if (other.tag == "Water") showWater(true);
}

void WaterWheel::onTriggerExit(eng::SceneObject& other) {
    if (other.tag == "Water") showWater(false);
}

void WaterWheel::showWater(bool inWater) {
    if (WheelMeshRendrer) WheelMeshRendrer->setEnabled(!inWater);
    if (WaterWheelMeshRendrer) WaterWheelMeshRendrer->setEnabled(inWater);
    if (particleSystem) particleSystem->object().setActive(inWater);
}

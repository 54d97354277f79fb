/*
 * Mirrors the vehicle's brake input onto a group of light objects. The first frame finds the
 * vehicle and puts the lights and isLightOn into the same off state; each physics step then
 * compares the input with that flag and calls show when they differ.
 */
#include "level/lights_controller.h"

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/vehicle/vehicle_controller.h"

void LightsController::reflect(eng::Reflect<LightsController>& r) {
    r.field("Lights", &LightsController::Lights).field("isLightOn", &LightsController::isLightOn);
}
TRACTOR_REGISTER(LightsController);

void LightsController::onFirstFrame() {
    vehicle_ = object().getInParent<eng::VehicleController>();
    if (!vehicle_) eng::logWarning("LightsController on '" + object().path() + "' finds no vehicle to watch");
    if (Lights.empty()) eng::logWarning("LightsController on '" + object().path() + "' has no lights to switch");
    isLightOn = false;
    show(false);
}

// A negative input matches neither branch and leaves the lights as they are.
void LightsController::onPhysicsStep() {
    if (!vehicle_) return;
    const float brake = vehicle_->brakeInput;
    if (brake > 0.0f && !isLightOn) {
        isLightOn = true;
        show(true);
    } else if (brake == 0.0f && isLightOn) {
        isLightOn = false;
        show(false);
    }
}

void LightsController::show(bool on) {
    for (eng::SceneObject* light : Lights)
        if (light) light->setActive(on);
}

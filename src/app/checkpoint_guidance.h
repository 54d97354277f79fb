// Checkpoint guidance for the vehicle package's autopilot: the one policy that the console's
// "autopilot on", the headless demo and the end-to-end tests drive a level with. Header only,
// so the tests use the very same steps.
#pragma once

#include <algorithm>

#include "level/check_point.h"
#include "level/check_point_controller.h"
#include "level/vehicle_scene_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/vehicle/autopilot.h"

/// Speed the autopilot rolls through the finish gate at, km/h.
inline constexpr float kFinishApproachKmh = 10.0f;
/// Distance from the finish gate at which it starts to slow down for it, metres.
inline constexpr float kFinishApproachDistance = 45.0f;

/// The player has driven into the level's finish checkpoint (it becomes the reset point then).
inline bool finishReached() {
    const CheckPointController* c = eng::findObjectOfType<CheckPointController>();
    const CheckPoint* passed = c && c->resetPoint ? c->resetPoint->get<CheckPoint>() : nullptr;
    return passed && passed->isFinishPoint;
}

/// Aims the autopilot at the guidance target (the `target` of the next checkpoint) at
/// `cruiseKmh`. Like a careful driver it comes into the delivery point slowly and stops there:
/// the level freezes the vehicle a second after the finish, and a dead stop from cruising speed
/// would throw the load off the trolley. Without a checkpoint controller (menu scene, free
/// drive) it has no target and holds the vehicle still.
inline void guideAutopilot(float cruiseKmh) {
    const CheckPointController* c = eng::findObjectOfType<CheckPointController>();
    eng::SceneObject* target = c ? c->targetCheckPoint : nullptr;
    eng::Autopilot::setTarget(target ? &target->transform : nullptr);

    eng::Autopilot::stop(finishReached());

    float kmh = cruiseKmh;
    const eng::Transform* gate = target ? target->transform.parent() : nullptr;
    const CheckPoint* next = gate ? gate->object().get<CheckPoint>() : nullptr;
    const VehicleSceneManager* vsm = VehicleSceneManager::instance;
    if (next && next->isFinishPoint && vsm && vsm->newVehicle) {
        const float d = glm::length(target->transform.position() - vsm->newVehicle->transform.position());
        const float t = std::clamp(d / kFinishApproachDistance, 0.0f, 1.0f);
        kmh = std::min(cruiseKmh, kFinishApproachKmh + t * (cruiseKmh - kFinishApproachKmh));
    }
    eng::Autopilot::setSpeed(kmh);
}

#include "level/checkpoint_guidance.h"

#include <algorithm>

#include "level/check_point.h"
#include "level/check_point_controller.h"
#include "level/finish_line_controller.h"
#include "level/level.h"
#include "level/level_outcome.h"
#include "level/levels_manager.h"
#include "level/pick_passengers.h"
#include "level/vehicle_scene_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/vehicle/autopilot.h"
#include "state/m_constants.h"

namespace {
// Cruise speed of the engaged autopilot; the guidance slows below it for the finish.
float engagedKmh = eng::Autopilot::kDefaultSpeed;

void aimAtCheckpoint() {
    if (eng::Autopilot::engaged()) guideAutopilot(engagedKmh);
}
}  // namespace

namespace {
/// The level's pick-up zone while its load is still to be collected, or none.
const PickPassengers* pendingPickUp() {
    if (MConstants::isPassengerPicked) return nullptr;
    const Level* level = LevelsManager::levelInPlay();
    if (!level || !level->isPickUpLevel) return nullptr;
    const PickPassengers* zone = eng::findObjectOfType<PickPassengers>();
    return zone && !zone->check ? zone : nullptr;
}

/// `cruiseKmh` eased down to `arriveKmh` over the last kFinishApproachDistance metres before `d`.
float approach(float cruiseKmh, float arriveKmh, float d) {
    const float t = std::clamp(d / kFinishApproachDistance, 0.0f, 1.0f);
    return std::min(cruiseKmh, arriveKmh + t * (cruiseKmh - arriveKmh));
}
}  // namespace

void guideAutopilot(float cruiseKmh) {
    const CheckPointController* c = eng::findObjectOfType<CheckPointController>();
    eng::SceneObject* target = c ? c->targetCheckPoint : nullptr;
    eng::Autopilot::setTarget(target ? &target->transform : nullptr);

    const VehicleSceneManager* vsm = VehicleSceneManager::instance;
    const eng::SceneObject* vehicle = vsm ? vsm->newVehicle : nullptr;
    auto distanceTo = [&](const eng::Transform& t) {
        return vehicle ? glm::length(t.position() - vehicle->transform.position()) : 0.0f;
    };

    // Parked in the armed finish line's zone: stand until the level ends.
    const FinishLineController* line = FinishLineController::instance;
    const bool parking =
        line && line->isActiveAndEnabled() && line->isValidFinishLineCrossing && MConstants::isGameOver;
    // At a pick-up zone whose load is still to come: wait in it until the load is on.
    const PickPassengers* zone = pendingPickUp();
    eng::Autopilot::stop(LevelOutcome::finishReached() || parking || (zone && zone->isReady));

    float kmh = cruiseKmh;
    // Into the delivery point (a finish gate or the armed line's bay) slowly.
    const eng::Transform* gate = target ? target->transform.parent() : nullptr;
    const CheckPoint* next = gate ? gate->object().get<CheckPoint>() : nullptr;
    if (next && (next->isFinishPoint || next->isAIFinishPoint) && vehicle)
        kmh = approach(cruiseKmh, next->isFinishPoint ? kFinishApproachKmh : kParkApproachKmh,
                       distanceTo(target->transform));
    // Into a pick-up zone slowly enough to stop inside it.
    if (zone && vehicle) kmh = std::min(kmh, approach(cruiseKmh, kPickUpApproachKmh, distanceTo(zone->transform())));
    eng::Autopilot::setSpeed(kmh);
}

void engageCheckpointAutopilot(float kmh) {
    static bool hooked = false;
    if (!hooked) {
        eng::engine().hooks.frameStart.push_back(aimAtCheckpoint);
        hooked = true;
    }
    engagedKmh = kmh;
    eng::Autopilot::engage(kmh);
    aimAtCheckpoint();
}

void disengageCheckpointAutopilot() {
    eng::Autopilot::disengage();
    eng::Autopilot::setTarget(nullptr);
    eng::Autopilot::stop(false);
}

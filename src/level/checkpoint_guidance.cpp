#include "level/checkpoint_guidance.h"

#include <algorithm>

#include "level/check_point.h"
#include "level/check_point_controller.h"
#include "level/level_outcome.h"
#include "level/vehicle_scene_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/vehicle/autopilot.h"

namespace {
// Cruise speed of the engaged autopilot; the guidance slows below it for the finish.
float engagedKmh = eng::Autopilot::kDefaultSpeed;

void aimAtCheckpoint() {
    if (eng::Autopilot::engaged()) guideAutopilot(engagedKmh);
}
}  // namespace

void guideAutopilot(float cruiseKmh) {
    const CheckPointController* c = eng::findObjectOfType<CheckPointController>();
    eng::SceneObject* target = c ? c->targetCheckPoint : nullptr;
    eng::Autopilot::setTarget(target ? &target->transform : nullptr);

    eng::Autopilot::stop(LevelOutcome::finishReached());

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

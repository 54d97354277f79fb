/*
 * Spawns the obstacle once on the first frame and records each of its rigid bodies with a starting
 * position. From then on a timed check compares every live body with its recorded position and
 * puts the whole set to sleep in one go. With no template or no bodies the part list stays empty,
 * and the frame work stops at its first test.
 */
#include "level/hurdle_creator.h"

#include "level/vehicle_scene_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"

void HurdleCreator::reflect(eng::Reflect<HurdleCreator>& r) { r.field("eneyVehicle", &HurdleCreator::eneyVehicle); }
TRACTOR_REGISTER(HurdleCreator);

void HurdleCreator::onFirstFrame() {
    if (!eneyVehicle) {
        eng::logWarning("HurdleCreator on '" + object().path() + "': no obstacle template; nothing is created");
        return;
    }
    created_ = eng::instantiate(*eneyVehicle.root, transform().position(), transform().rotation());
    std::vector<eng::Rigidbody*> bodies;
    created_->getAllInChildren<eng::Rigidbody>(bodies);
    for (eng::Rigidbody* b : bodies) parts_.push_back({b, b->transform().position()});
}

void HurdleCreator::onFrame() {
    if (parts_.empty()) return;
    sinceCheck_ += eng::Time::deltaTime();
    if (sinceCheck_ < kRestCheckEvery) return;
    // The excess is dropped, not carried over, so checks are never less than a second apart:
    // frames of 0.3 s give one every 1.2 s.
    sinceCheck_ = 0.0f;
    restIfFarAndStill();
}

void HurdleCreator::restIfFarAndStill() {
    const eng::Transform* player =
        VehicleSceneManager::instance ? VehicleSceneManager::instance->playerPosition : nullptr;
    bool anyAwake = false;
    // Without a known player position the distance can't be judged, so nothing is put to sleep.
    bool allAtRest = player != nullptr;
    for (Part& p : parts_) {
        if (p.body->destroyed() || !p.body->isActiveAndEnabled()) continue;
        const eng::vec3 at = p.body->transform().position();
        // The first check compares with the spawn position, so a body that never moves counts 1,
        // then 2, and can sleep at the second check. One drift of 0.05 or more starts the count
        // again from 0.
        p.stillChecks = glm::distance(at, p.lastPosition) < kRestDrift ? p.stillChecks + 1 : 0;
        p.lastPosition = at;
        // Such bodies keep their count and position up to date but don't hold the others back.
        if (p.body->isSleeping() || p.body->isKinematic()) continue;
        anyAwake = true;
        if (p.stillChecks < 2 || !player || glm::distance(at, player->position()) < kRestFromPlayer) allAtRest = false;
    }
    // All at once: Bullet wakes a sleeping body again while another of its island is awake.
    if (!anyAwake || !allAtRest) return;
    for (Part& p : parts_)
        if (!p.body->destroyed() && p.body->isActiveAndEnabled() && !p.body->isSleeping()) p.body->sleep();
}

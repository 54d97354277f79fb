/*
 * Compares the vehicle's horizontal velocity with the direction to the target checkpoint and tells
 * the HUD when the player has been driving away for long enough, or back again. onPhysicsStep()
 * feeds two opposing timers, away_ and back_, and show() passes on changes of state only.
 */
#include "level/wrong_way_watch.h"

#include "level/check_point_controller.h"
#include "level/hud_menu_manager.h"
#include "level/vehicle_scene_manager.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "state/m_constants.h"

void WrongWayWatch::reflect(eng::Reflect<WrongWayWatch>& r) {
    r.field("awaySeconds", &WrongWayWatch::awaySeconds)
        .field("awaySpeed", &WrongWayWatch::awaySpeed)
        .field("backSeconds", &WrongWayWatch::backSeconds);
}
TRACTOR_REGISTER(WrongWayWatch);

void WrongWayWatch::onPhysicsStep() {
    const CheckPointController* c = CheckPointController::instance;
    const eng::SceneObject* target = c ? c->targetCheckPoint : nullptr;
    const VehicleSceneManager* vsm = VehicleSceneManager::instance;
    const eng::SceneObject* vehicle = vsm ? vsm->newVehicle : nullptr;
    const eng::Rigidbody* body = vehicle ? vehicle->get<eng::Rigidbody>() : nullptr;
    if (!target || !body || !MConstants::isGameStarted || MConstants::isGameOver || target != target_) {
        // Nothing to head for, or a new checkpoint to head for: start over.
        target_ = target;
        away_ = back_ = 0.0f;
        show(false);
        return;
    }
    eng::vec3 to = target->transform.position() - vehicle->transform.position();
    to.y = 0.0f;
    const float dist = glm::length(to);
    eng::vec3 v = body->velocity();
    v.y = 0.0f;
    // Dividing by dist makes the direction a unit vector, so moving straight away at 5 m/s gives
    // -5 and driving across gives 0. Almost on top of the checkpoint the result is 0, which avoids
    // dividing by zero.
    const float closing = dist > 1e-3f ? glm::dot(v, to / dist) : 0.0f;  // m/s towards the checkpoint
    const float dt = eng::Time::deltaTime();
    // Each direction clears the other's timer, while speeds in between leave both as they are.
    // With awaySpeed 4, below -4 counts as away and above 2 as back; at 1 neither timer moves.
    if (closing < -awaySpeed) {
        away_ += dt;
        back_ = 0.0f;
    } else if (closing > awaySpeed * 0.5f) {
        back_ += dt;
        away_ = 0.0f;
    }
    if (!showing_ && away_ >= awaySeconds) show(true);
    if (showing_ && back_ >= backSeconds) show(false);
}

void WrongWayWatch::show(bool on) {
    if (on == showing_) return;
    // Recorded before the HUD is checked, so the state stays correct even without a HUD.
    showing_ = on;
    if (!HudMenuManager::instance) return;
    if (on)
        HudMenuManager::instance->WrongWay();
    else
        HudMenuManager::instance->RightWay();
}

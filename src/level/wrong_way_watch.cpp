/*
 * Measures on each physics step how fast the vehicle closes on the next checkpoint and adds the
 * step to one of two timers, away_ or back_. passedBeside decides which notice applies and so how
 * long away_ must run. show keeps the current state and calls the HUD only when that state
 * changes.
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
        .field("backSeconds", &WrongWayWatch::backSeconds)
        .field("missedSeconds", &WrongWayWatch::missedSeconds)
        .field("passedMargin", &WrongWayWatch::passedMargin);
}
TRACTOR_REGISTER(WrongWayWatch);

void WrongWayWatch::onPhysicsStep() {
    const CheckPointController* c = CheckPointController::instance;
    const eng::SceneObject* target = c ? c->targetCheckPoint : nullptr;
    const VehicleSceneManager* vsm = VehicleSceneManager::instance;
    const eng::SceneObject* vehicle = vsm ? vsm->newVehicle : nullptr;
    const eng::Rigidbody* body = vehicle ? vehicle->get<eng::Rigidbody>() : nullptr;
    // The step that first sees a new checkpoint only clears the state; timing starts on the next
    // one.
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
    const float closing = dist > 1e-3f ? glm::dot(v, to / dist) : 0.0f;  // m/s towards the checkpoint
    const float dt = eng::Time::deltaTime();
    // With awaySpeed 1, a closing speed of -2 counts as away and 0.7 as back, while 0.2 leaves
    // both timers as they are, so a brief stop does not clear the time gathered.
    if (closing < -awaySpeed) {
        away_ += dt;
        back_ = 0.0f;
    } else if (closing > awaySpeed * 0.5f) {
        back_ += dt;
        away_ = 0.0f;
    }
    const bool missed = passedBeside(*target, vehicle->transform.position());
    // The last test lets a notice already shown change its kind. After 1.6 s away, a missed
    // checkpoint is announced (limit 1.5) but a plain wrong way is not yet (limit 3).
    if (away_ >= (missed ? missedSeconds : awaySeconds) && (!showing_ || missed != missed_)) show(true, missed);
    if (showing_ && back_ >= backSeconds) show(false);
}

bool WrongWayWatch::passedBeside(const eng::SceneObject& target, eng::vec3 at) const {
    const CheckPointController* c = CheckPointController::instance;
    const eng::SceneObject* from = c ? c->resetPoint : nullptr;
    if (!from) return false;
    eng::vec3 way = target.transform.position() - from->transform.position();
    way.y = 0.0f;
    const float length = glm::length(way);
    if (length < 1e-3f) return false;
    eng::vec3 gone = at - from->transform.position();
    gone.y = 0.0f;
    // Only progress along the line from the reset point counts, not the sideways distance: with
    // the checkpoint 100 m along and a margin of 3, 103.5 m has passed it and 102 m has not.
    return glm::dot(gone, way / length) > length + passedMargin;
}

void WrongWayWatch::show(bool on, bool missed) {
    if (on == showing_ && missed == missed_) return;
    showing_ = on;
    // Hiding clears the kind too, so repeated show(false) calls return early.
    missed_ = on && missed;
    if (!HudMenuManager::instance) return;
    if (!on)
        HudMenuManager::instance->RightWay();
    else if (missed)
        HudMenuManager::instance->MissedGate();
    else
        HudMenuManager::instance->WrongWay();
}

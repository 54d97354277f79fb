#include "level/check_point.h"

#include "level/check_point_controller.h"
#include "level/hud_menu_manager.h"
#include "level/levels_manager.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"

void CheckPoint::reflect(eng::Reflect<CheckPoint>& r) {
    r.field("nextPoint", &CheckPoint::nextPoint)
        .field("InnerNextPoint", &CheckPoint::InnerNextPoint)
        .field("isFinishPoint", &CheckPoint::isFinishPoint)
        .field("isStartPoint", &CheckPoint::isStartPoint)
        .field("isAIFinishPoint", &CheckPoint::isAIFinishPoint)
        .field("isPickPoint", &CheckPoint::isPickPoint)
        .field("target", &CheckPoint::target)
        .field("isResetPoint", &CheckPoint::isResetPoint)
        .field("AIVehicle", &CheckPoint::AIVehicle)
        .field("meshPick", &CheckPoint::meshPick);
    r.op("GameComplete", &CheckPoint::GameComplete).op("FreezVehicle", &CheckPoint::FreezVehicle);
}
TRACTOR_REGISTER(CheckPoint)

namespace {
/// Moves the level's marker under `parent`, onto `target`.
void moveBot(eng::SceneObject* parent, eng::SceneObject* target) {
    eng::SceneObject* bot = LevelsManager::instance ? LevelsManager::instance->Bot : nullptr;
    if (!bot || !parent) return;
    bot->transform.setParent(&parent->transform);
    if (target) bot->transform.setPosition(target->transform.position());
}
}  // namespace

void CheckPoint::onFirstFrame() {
    if (!isStartPoint) return;
    if (CheckPointController::instance) CheckPointController::instance->targetCheckPoint = target;
    if (LevelsManager::instance) {
        if (LevelsManager::instance->Bot) LevelsManager::instance->Bot->setActive(true);
        moveBot(&object(), target);
        if (auto* renderer = object().getInChildren<eng::MeshRenderer>())
            renderer->material = LevelsManager::instance->greenCheckPointMaterial;
    }
}

void CheckPoint::onTriggerEnter(eng::SceneObject& other) {
    if (other.tag != "PlayerCollider" || isAIFinishPoint) return;
    CheckPointController* controller = CheckPointController::instance;
    if (controller) controller->resetPoint = &object();

    if (isFinishPoint) {
        if (nextPoint) nextPoint->setActive(true);
        if (HudMenuManager::instance) HudMenuManager::instance->GameComplete();
    } else {
        if (nextPoint) {
            const CheckPoint* next = nextPoint->get<CheckPoint>();
            eng::SceneObject* nextTarget = next ? next->target : nullptr;
            if (controller) controller->targetCheckPoint = nextTarget;
            moveBot(nextPoint, nextTarget);
        }
        if (controller) controller->PlayPickSound();
    }

    if (!isPickPoint)
        object().setActive(false);
    else if (meshPick)
        meshPick->setActive(false);
}

void CheckPoint::GameComplete() {
    if (HudMenuManager::instance) HudMenuManager::instance->GameComplete();
}

void CheckPoint::FreezVehicle() {
    if (!AIVehicle) return;
    if (auto* body = AIVehicle->getInParent<eng::Rigidbody>()) body->setKinematic(true);
}

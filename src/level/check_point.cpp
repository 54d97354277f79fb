/*
 * Moves the player along a chain of checkpoints. The start checkpoint points the guidance at
 * itself on its first frame; after that each trigger the player enters records the reset point and
 * hands the guidance to nextPoint, until the finish tells the HUD that the game is complete.
 * Controller, level manager and HUD are reached through instance pointers that may be null, in
 * which case the step that needs them is skipped.
 */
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
TRACTOR_REGISTER(CheckPoint);

void CheckPoint::onFirstFrame() {
    if (!isStartPoint) return;
    if (LevelsManager::instance && LevelsManager::instance->Bot) LevelsManager::instance->Bot->setActive(true);
    if (CheckPointController::instance) CheckPointController::instance->aimAt(object());
    if (LevelsManager::instance) {
        if (auto* renderer = object().getInChildren<eng::MeshRenderer>())
            renderer->material = LevelsManager::instance->greenCheckPointMaterial;
    }
}

void CheckPoint::onTriggerEnter(eng::SceneObject& other) {
    if (other.tag != "PlayerCollider" || isAIFinishPoint) return;
    CheckPointController* controller = CheckPointController::instance;
    // Set ahead of the finish test, so the finish becomes the reset point as well.
    if (controller) controller->resetPoint = &object();

    if (isFinishPoint) {
        if (nextPoint) nextPoint->setActive(true);
        if (HudMenuManager::instance) HudMenuManager::instance->GameComplete();
    } else {
        if (nextPoint && controller) controller->aimAt(*nextPoint);
        if (controller) controller->PlayPickSound();
    }

    // Switching the object off keeps a passed checkpoint from being tripped again;
    // rewindToPickUp() can switch it back on.
    if (!isPickPoint)
        object().setActive(false);
    else if (meshPick)
        meshPick->setActive(false);
}

void CheckPoint::GameComplete() {
    if (HudMenuManager::instance) HudMenuManager::instance->GameComplete();
}

// A kinematic body no longer answers to forces, which is what holds the vehicle. Without an
// AIVehicle or a body nothing happens.
void CheckPoint::FreezVehicle() {
    if (!AIVehicle) return;
    if (auto* body = AIVehicle->getInParent<eng::Rigidbody>()) body->setKinematic(true);
}

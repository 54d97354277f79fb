/*
 * Moves the player along a chain of trigger objects. The start point sets up the guidance on its
 * first frame; from then on each trigger entered by the player records the reset point, aims the
 * guidance at its successor or completes the level, hides itself and raises the shared signal. The
 * level singletons are tested before use, so a scene without one of them skips just that step. A
 * separate check walks the chain and rejects one that cannot end.
 */
#include "level/check_point.h"

#include <algorithm>
#include <string>
#include <vector>

#include "level/check_point_controller.h"
#include "level/finish_line_controller.h"
#include "level/hud_menu_manager.h"
#include "level/levels_manager.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/mesh_renderer.h"

eng::Signal<CheckPoint&> CheckPoint::passed;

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
    r.check(&CheckPoint::checkChain);
}
TRACTOR_REGISTER(CheckPoint);

// A chain that comes back on itself before a finish never ends the level, unless the level is a
// lap race, which its finish line ends.
void CheckPoint::checkChain() const {
    // The chain starts with this checkpoint, so one whose nextPoint is itself already counts as a
    // loop.
    std::vector<const CheckPoint*> chain{this};
    for (const CheckPoint* c = this; !c->isFinishPoint;) {
        const CheckPoint* next = c->nextPoint ? c->nextPoint->get<CheckPoint>() : nullptr;
        // An empty nextPoint, or an object without a CheckPoint, ends the walk and is accepted;
        // only loops are refused.
        if (!next) return;
        // Each round either adds a checkpoint not seen before or leaves the function, so the walk
        // ends even on a looping chain.
        if (std::find(chain.begin(), chain.end(), next) == chain.end()) {
            chain.push_back(next);
            c = next;
            continue;
        }
        std::vector<FinishLineController*> lines;
        // Searches from the root of the hierarchy, so the finish line need not sit below this
        // checkpoint.
        transform().root()->object().getAllInChildren(lines, true);
        if (!lines.empty()) return;
        std::string names;
        // For A, B, C with C leading back to B, the message reads "A > B > C > B".
        for (const CheckPoint* p : chain) names += p->object().name + " > ";
        throw eng::ReflectError("nextPoint: the checkpoint chain " + names + next->object().name +
                                " loops without reaching a finish point, and the level has no finish line");
    }
}

void CheckPoint::onFirstFrame() {
    // Only the start point goes on, so the bot is activated and the guidance first aimed from one
    // place; later targets come from onTriggerEnter().
    if (!isStartPoint) return;
    if (LevelsManager::instance && LevelsManager::instance->Bot) LevelsManager::instance->Bot->setActive(true);
    if (CheckPointController::instance) CheckPointController::instance->aimAt(object());
    if (LevelsManager::instance) {
        if (auto* renderer = object().getInChildren<eng::MeshRenderer>())
            renderer->material = LevelsManager::instance->greenCheckPointMaterial;
    }
}

void CheckPoint::onTriggerEnter(eng::SceneObject& other) {
    // Other colliders, AI vehicles included unless they carry this tag, must not move the player's
    // reset point or finish the level.
    if (other.tag != "PlayerCollider" || isAIFinishPoint) return;
    CheckPointController* controller = CheckPointController::instance;
    if (controller) controller->resetPoint = &object();

    if (isFinishPoint) {
        // On a finish, nextPoint is switched on rather than aimed at, and before the HUD is told
        // that the level is complete.
        if (nextPoint) nextPoint->setActive(true);
        if (HudMenuManager::instance) HudMenuManager::instance->GameComplete();
    } else {
        if (nextPoint && controller) controller->aimAt(*nextPoint);
        if (controller) controller->PlayPickSound();
    }

    if (!isPickPoint)
        object().setActive(false);
    else if (meshPick)
        meshPick->setActive(false);
    // Raised last, so listeners find the reset point and guidance updated and an ordinary
    // checkpoint already inactive.
    passed.invoke(*this);
}

// Completes the level through the HUD alone: no reset point is set, nothing is hidden and passed
// is not raised.
void CheckPoint::GameComplete() {
    if (HudMenuManager::instance) HudMenuManager::instance->GameComplete();
}

void CheckPoint::FreezVehicle() {
    if (!AIVehicle) return;
    // A kinematic body no longer responds to forces or collisions, which holds the vehicle;
    // nothing in this class releases it again.
    if (auto* body = AIVehicle->getInParent<eng::Rigidbody>()) body->setKinematic(true);
}

/*
 * Keeps the scene's guidance target and reset point. CheckPoint calls aimAt() as the player
 * advances and writes resetPoint itself; rewindToPickUp() takes that progress back by switching a
 * stretch of the chain on again and aiming at its first checkpoint. Callers find the controller
 * through instance, which is null before onCreate and after onDestroy.
 */
#include "level/check_point_controller.h"

#include <vector>

#include "level/check_point.h"
#include "level/level.h"
#include "level/levels_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"

CheckPointController* CheckPointController::instance = nullptr;

void CheckPointController::reflect(eng::Reflect<CheckPointController>& r) {
    r.field("targetCheckPoint", &CheckPointController::targetCheckPoint)
        .field("pickAudioSource", &CheckPointController::pickAudioSource)
        .field("resetPoint", &CheckPointController::resetPoint);
    r.op("setResetPoint", &CheckPointController::setResetPoint)
        .op("PlayPickSound", &CheckPointController::PlayPickSound);
}
TRACTOR_REGISTER(CheckPointController);

void CheckPointController::onCreate() { instance = this; }

void CheckPointController::onDestroy() {
    // If another controller has been created in the meantime, instance already points to that one
    // and has to stay.
    if (instance == this) instance = nullptr;
}

void CheckPointController::setResetPoint(eng::SceneObject* go) { resetPoint = go; }

void CheckPointController::PlayPickSound() {
    if (pickAudioSource) pickAudioSource->play();
}

// The target is updated even when there is no marker to move. The marker is parented before it is
// placed, so the position set last is the one that stands; without a target it gets the new parent
// but no new position.
void CheckPointController::aimAt(eng::SceneObject& next) {
    const CheckPoint* checkpoint = next.get<CheckPoint>();
    targetCheckPoint = checkpoint ? checkpoint->target : nullptr;
    eng::SceneObject* bot = LevelsManager::instance ? LevelsManager::instance->Bot : nullptr;
    if (!bot) return;
    bot->transform.setParent(&next.transform);
    if (targetCheckPoint) bot->transform.setPosition(targetCheckPoint->transform.position());
}

bool CheckPointController::rewindToPickUp() {
    // The level's own checkpoints, passed (switched off) or not; a scene that keeps its chain
    // outside the level objects offers the ones still in play.
    std::vector<CheckPoint*> chain;
    if (const Level* level = LevelsManager::levelInPlay()) level->object().getAllInChildren(chain, true);
    if (chain.empty()) chain = eng::findObjectsOfType<CheckPoint>();
    CheckPoint* from = nullptr;
    // The first pick-up checkpoint in list order wins, and a start checkpoint is looked for only
    // when there is none. With neither, the method returns before it has changed anything.
    for (CheckPoint* c : chain)
        if (c->isPickPoint) {
            from = c;
            break;
        }
    if (!from)
        for (CheckPoint* c : chain)
            if (c->isStartPoint) {
                from = c;
                break;
            }
    if (!from) return false;

    from->object().setActive(true);
    // For a pick-up A followed by B and the finish F, the walk switches on B, then F, and stops
    // with c at F. A missing nextPoint, or one that is no checkpoint, ends it with c null.
    CheckPoint* c = from;
    // The chain ends at the finish; the bound keeps a badly authored loop from spinning.
    for (size_t guard = 0; c && !c->isFinishPoint && guard <= chain.size(); ++guard) {
        c = c->nextPoint ? c->nextPoint->get<CheckPoint>() : nullptr;
        if (c) c->object().setActive(true);
    }
    // The object after the finish was switched on by CheckPoint::onTriggerEnter, so it has to go
    // off again here.
    if (c && c->isFinishPoint && c->nextPoint) c->nextPoint->setActive(false);

    // Written separately because aimAt() leaves the reset point alone.
    resetPoint = &from->object();
    aimAt(from->object());
    return true;
}

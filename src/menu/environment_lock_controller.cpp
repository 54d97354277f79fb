/*
 * Fills in one environment button from the save data on enable, and leaves it as authored when
 * there is none.
 */
#include "menu/environment_lock_controller.h"

#include <string>

#include "platform/core/scene_object.h"
#include "platform/ui/text.h"
#include "state/progress_records.h"

void EnvironmentLockController::reflect(eng::Reflect<EnvironmentLockController>& r) {
    r.field("EnvironmentId", &EnvironmentLockController::EnvironmentId)
        .field("lockOverLay", &EnvironmentLockController::lockOverLay)
        .field("priceText", &EnvironmentLockController::priceText);
}
TRACTOR_REGISTER(EnvironmentLockController);

void EnvironmentLockController::onEnable() {
    PlayerDataSerializeable* p = progress::data();
    if (!p) return;
    if (const PlayerEnvironment* env = progress::environment(*p, EnvironmentId); env && priceText)
        priceText->text = std::to_string(env->UnlockPrice);
    // Matches by ID, not by place in the list. The marker is switched off here but not on, so it
    // has to be authored active to show a lock.
    for (const PlayerEnvironment& e : p->envioronmentList)
        if (e.ID == EnvironmentId && !e.isLocked && lockOverLay) lockOverLay->setActive(false);
}

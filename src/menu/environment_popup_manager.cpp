/*
 * Shows the unlock price of CurrentEnvironment, which SelectEnviornMent sets before it opens the
 * purchase pop-up. The text stays as it was when no such environment is found.
 */
#include "menu/environment_popup_manager.h"

#include <string>

#include "platform/ui/text.h"
#include "state/progress_records.h"

void EnvironmentPopupManager::reflect(eng::Reflect<EnvironmentPopupManager>& r) {
    r.field("requiredCoins", &EnvironmentPopupManager::requiredCoins);
}
TRACTOR_REGISTER(EnvironmentPopupManager);

void EnvironmentPopupManager::onEnable() {
    playerData = progress::data();
    if (!playerData) return;
    if (const PlayerEnvironment* env = progress::environment(*playerData, playerData->CurrentEnvironment);
        env && requiredCoins)
        requiredCoins->text = std::to_string(env->UnlockPrice);
}

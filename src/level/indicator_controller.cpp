/*
 * Switches its own object off on the first frame if player data exists and its saved CurrentMode
 * is 1.
 */
#include "level/indicator_controller.h"

#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "state/player_data_controller.h"

void IndicatorController::reflect(eng::Reflect<IndicatorController>&) {}
TRACTOR_REGISTER(IndicatorController);

void IndicatorController::onFirstFrame() {
    if (PlayerDataController::Instance && PlayerDataController::Instance->playerData.CurrentMode == 1)
        object().setActive(false);
}

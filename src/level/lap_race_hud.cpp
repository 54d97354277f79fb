/*
 * Fills the HUD's lap texts with a zero count on the first frame and makes them visible, then
 * waits for isGameStarted and passes the start to the level in play.
 */
#include "level/lap_race_hud.h"

#include <string>

#include "level/hud_menu_manager.h"
#include "level/level.h"
#include "level/levels_manager.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"
#include "state/m_constants.h"

void LapRaceHud::reflect(eng::Reflect<LapRaceHud>&) {}
TRACTOR_REGISTER(LapRaceHud);

namespace {
/// Switches on `o` and every switched-off object above it.
void showWithParents(eng::SceneObject& o) {
    // Climbs to the root, because an object is active in the scene only while all its ancestors
    // are.
    for (eng::Transform* t = &o.transform; t; t = t->parent())
        if (!t->object().activeSelf()) t->object().setActive(true);
}
}  // namespace

void LapRaceHud::onFirstFrame() {
    HudMenuManager* hud = HudMenuManager::instance;
    if (!hud) return;
    const int laps = LevelsManager::instance ? LevelsManager::instance->currentLevelsNumbersOfLaps : 0;
    for (eng::Text* t : hud->lapText) {
        if (!t) continue;
        t->text = "0/" + std::to_string(laps) + " Lap";
        showWithParents(t->object());
    }
}

void LapRaceHud::onFrame() {
    if (started_ || !MConstants::isGameStarted) return;
    // Set before the call so that the start is handed over once; a repeat would queue the racers
    // again.
    started_ = true;
    if (Level* level = LevelsManager::levelInPlay()) level->DeActiveCameras();
}

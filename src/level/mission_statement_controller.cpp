/*
 * Fills the mission panel's text objects on the first frame: a fixed sentence in free mode,
 * otherwise the MissionInfo of the level that LevelsManager reports. SetMissionText is also
 * registered as an operation, so it can write the text again later.
 */
#include "level/mission_statement_controller.h"

#include "level/level.h"
#include "level/levels_manager.h"
#include "platform/core/reflect.h"
#include "platform/ui/text.h"
#include "state/m_constants.h"

void MissionStatementController::reflect(eng::Reflect<MissionStatementController>& r) {
    r.field("missionText", &MissionStatementController::missionText);
    r.op("SetMissionText", &MissionStatementController::SetMissionText);
}
TRACTOR_REGISTER(MissionStatementController);

void MissionStatementController::onFirstFrame() {
    if (MConstants::CurrentGameMode != MConstants::GAME_MODES::FREE) {
        SetMissionText();
        return;
    }
    for (eng::Text* t : missionText)
        if (t) t->text = "Drive Tractor freely to explore beautiful environment!";
}

void MissionStatementController::SetMissionText() {
    const Level* level = LevelsManager::levelInPlay();
    // Without a level the captions keep the text they already have.
    if (!level) return;
    for (eng::Text* t : missionText)
        if (t) t->text = level->MissionInfo;
}

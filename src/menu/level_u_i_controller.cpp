/*
 * Turns the player's progress into the look of one level button. Enabling it fetches the player
 * data and writes the number, then RefreshState works out the state; the level list calls
 * RefreshState again after an unlock. The button decides only what is shown and whether it can be
 * pressed, while the level list decides what a press does.
 */
#include "menu/level_u_i_controller.h"

#include <string>

#include "ads/ads_manager.h"
#include "menu/star_row.h"
#include "platform/core/scene_object.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "state/level_records.h"
#include "state/m_constants.h"
#include "state/progress_records.h"

void LevelUIController::reflect(eng::Reflect<LevelUIController>& r) {
    r.field("levelID", &LevelUIController::levelID)
        .field("currentImage", &LevelUIController::currentImage)
        .field("freeLockedImage", &LevelUIController::freeLockedImage)
        .field("lockImage", &LevelUIController::lockImage)
        .field("levelButton", &LevelUIController::levelButton)
        .field("levelNoText", &LevelUIController::levelNoText)
        .field("starRow", &LevelUIController::starRow)
        .field("stars", &LevelUIController::stars);
    r.op("RefreshState", &LevelUIController::RefreshState);
}
TRACTOR_REGISTER(LevelUIController);

void LevelUIController::onEnable() {
    playerData = progress::data();
    if (levelNoText) levelNoText->text = std::to_string(levelID);
    RefreshState();
}

void LevelUIController::RefreshState() {
    if (!playerData) return;
    // A mode other than LEVEL reads the mountain fields.
    const bool levelMode = MConstants::CurrentGameMode == MConstants::GAME_MODES::LEVEL;
    const int unlocked = levelMode ? playerData->LastUnlockedLevel : playerData->LastUnlockedMountainLevel;
    const int selected = levelMode ? playerData->currentSelectLevel : playerData->currentSelectMountainLevel;
    const auto set = [](eng::SceneObject* o, bool on) {
        if (o) o->setActive(on);
    };
    bool playable = false, byAd = false;
    // With level 5 the last unlocked, buttons 1 to 5 are playable. Button 6 is offered for an ad
    // if one is ready and is locked otherwise; 7 and up are locked.
    if (levelID <= unlocked)
        playable = true;
    else if (levelID == unlocked + 1 && AdsManager::instance && AdsManager::instance->isAdReady())
        byAd = true;
    set(freeLockedImage, byAd);
    set(lockImage, !playable && !byAd);
    set(currentImage, playable && levelID == selected);
    // The ad offer must stay pressable, since the press is what starts the ad.
    if (levelButton) levelButton->interactable = playable || byAd;
    set(starRow, playable);
    const auto series = levelMode ? MConstants::GAME_MODES::LEVEL : MConstants::GAME_MODES::MOUNTAIN_LEVELS;
    // A level that is not playable is shown with 0 stars without asking the records.
    showStars(stars, playable ? progress::levelRecords().get(series, levelID).stars : 0);
}

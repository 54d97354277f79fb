/*
 * Runs the level list from opening to the garage. Enabling it settles the selected level and puts
 * up a short loading cover; a press on a level button then either records that level and moves on
 * to the vehicle menu, or asks for a rewarded ad. A watched ad comes back through a subscription
 * and unlocks the next level. The player data's selected level and MConstants::CurrentLevelNumber
 * are set together, separately for the town and mountain series.
 */
#include "menu/level_selection_menu_manager.h"

#include <algorithm>
#include <string>

#include "ads/ads_manager.h"
#include "menu/level_u_i_controller.h"
#include "menu/main_menu_manager.h"
#include "menu/menu_event.h"
#include "platform/core/engine.h"
#include "platform/ui/text.h"
#include "state/level_end.h"
#include "state/m_constants.h"
#include "state/progress_records.h"

LevelSelectionMenuManager* LevelSelectionMenuManager::Instance = nullptr;

void LevelSelectionMenuManager::reflect(eng::Reflect<LevelSelectionMenuManager>& r) {
    r.field("levelsList", &LevelSelectionMenuManager::levelsList)
        .field("titleText", &LevelSelectionMenuManager::titleText);
    r.op("onLevelClick", &LevelSelectionMenuManager::onLevelClick)
        .op("UnlockLevelButtonClik", &LevelSelectionMenuManager::UnlockLevelButtonClik)
        .op("UnlockLevel", &LevelSelectionMenuManager::UnlockLevel)
        .op("SelectEnviornMent", &LevelSelectionMenuManager::SelectEnviornMent)
        .op("LoadLevel", &LevelSelectionMenuManager::LoadLevel)
        .op("showAd", &LevelSelectionMenuManager::showAd);
}
TRACTOR_REGISTER(LevelSelectionMenuManager);

namespace {
bool mountainMode() { return MConstants::CurrentGameMode == MConstants::GAME_MODES::MOUNTAIN_LEVELS; }
}  // namespace

void LevelSelectionMenuManager::onCreate() { Instance = this; }

void LevelSelectionMenuManager::onDestroy() {
    // Another list may have taken over Instance by now, so it is cleared just when it still points
    // here.
    if (Instance == this) Instance = nullptr;
}

void LevelSelectionMenuManager::onEnable() {
    // Held while the list is enabled; onDisable drops it, so an ad outcome does not unlock a level
    // through a hidden list.
    unlockReward_ = AdsManager::rewardOutcome(AdsManager::RewardPurpose::UnlockLevel).subscribe([this](bool watched) {
        if (watched) UnlockLevel();
    });
    playerData = progress::data();
    if (titleText) titleText->text = mountainMode() ? "MOUNTAIN LEVELS" : "TOWN LEVELS";
    if (playerData) {
        // A reference, so the limit on the next line is written back into the player data and not
        // into a copy.
        int& selected = mountainMode() ? playerData->currentSelectMountainLevel : playerData->currentSelectLevel;
        selected = std::min(selected, MConstants::MAX_LEVELS);
        MConstants::CurrentLevelNumber = selected;
    }
    // The cover is an ordinary sub-menu; CloseLoading takes it down after a second.
    if (MainMenuManager::Instance) MainMenuManager::Instance->showSubMenu(MainMenuManager::SubMenuNames::LOADING);
    startRoutine(CloseLoading());
}

void LevelSelectionMenuManager::onDisable() { unlockReward_.reset(); }

eng::Routine LevelSelectionMenuManager::CloseLoading() {
    co_await eng::waitSeconds(1.0f);
    // Another pop-up took the cover's place meanwhile (a rank-up, a problem): leave it be.
    MainMenuManager* menu = MainMenuManager::Instance;
    if (menu && menu->isSubMenuVisible && menu->currentSubMenu == MainMenuManager::SubMenuNames::LOADING)
        menu->CloseSubMenu();
}

// Sorts a press by the series' last unlocked level. With LastUnlockedLevel at 5 in LEVEL mode,
// buttons 1 to 5 choose their level, 6 asks for an ad and 7 does nothing.
void LevelSelectionMenuManager::onLevelClick(LevelUIController* LUIControllr) {
    if (!LUIControllr || !playerData) return;
    const int id = LUIControllr->levelID;
    using Mode = MConstants::GAME_MODES;
    const Mode mode = MConstants::CurrentGameMode;
    PlayerDataSerializeable& p = *playerData;
    if (id <= p.LastUnlockedLevel && mode == Mode::LEVEL) {
        p.currentSelectLevel = id;
        MConstants::CurrentLevelNumber = id;
        SelectEnviornMent();
    } else if (id <= p.LastUnlockedMountainLevel && mode == Mode::MOUNTAIN_LEVELS) {
        p.currentSelectMountainLevel = id;
        MConstants::CurrentLevelNumber = id;
        SelectEnviornMent();
    } else if ((mode == Mode::LEVEL && id == p.LastUnlockedLevel + 1) ||
               (mode == Mode::MOUNTAIN_LEVELS && id == p.LastUnlockedMountainLevel + 1)) {
        UnlockLevelButtonClik();
    }
}

void LevelSelectionMenuManager::SelectEnviornMent() {
    sendMenuEvent(mountainMode() ? "level_start_m" : "level_start",
                  {{"level_index", std::to_string(MConstants::CurrentLevelNumber)}});
    // LoadLevel opens the garage for environments 1 to 3, so this value lets it through. The
    // garage's openGameModesMenu later replaces it with the environment of the game mode.
    if (playerData) playerData->CurrentEnvironment = 1;
    invoke("LoadLevel", 0.0f);
}

void LevelSelectionMenuManager::LoadLevel() {
    if (!playerData) return;
    const int env = playerData->CurrentEnvironment;
    if (env >= 1 && env <= 3 && MainMenuManager::Instance)
        MainMenuManager::Instance->showMenu(MainMenuManager::MenuNames::VEHICLE_MENU);
}

void LevelSelectionMenuManager::UnlockLevelButtonClik() {
    AdsManager* ads = AdsManager::instance;
    if (!ads) {
        // Without an ad facade the player is told that there is no video, instead of the press
        // going unanswered.
        if (MainMenuManager::Instance)
            MainMenuManager::Instance->showSubMenu(MainMenuManager::SubMenuNames::NO_VIDEO_POPUP);
        return;
    }
    ads->ResetBols();
    // Raised after ResetBols and before the request, to mark this ad as one for a level unlock and
    // not for the garage reward.
    AdsManager::isUnLockLevel = true;
    ads->ShowRewardedAdd();
}

void LevelSelectionMenuManager::UnlockLevel() {
    if (!playerData) return;
    PlayerDataSerializeable& p = *playerData;
    const auto mode = mountainMode() ? MConstants::GAME_MODES::MOUNTAIN_LEVELS : MConstants::GAME_MODES::LEVEL;
    // When nothing was unlocked, the selection and the buttons stay as they are.
    if (!progress::unlockNextLevel(p, mode)) return;
    // Read from the record after the unlock, so the current level follows whatever selection the
    // record now holds.
    MConstants::CurrentLevelNumber = mountainMode() ? p.currentSelectMountainLevel : p.currentSelectLevel;
    // One unlock changes more than one button: the new level becomes playable and the one after it
    // may now be offered for an ad.
    for (LevelUIController* l : levelsList)
        if (l) l->RefreshState();
}

void LevelSelectionMenuManager::showAd() {
    if (AdsManager::instance) AdsManager::instance->showChartBoostInterstial();
    if (MainMenuManager::Instance) MainMenuManager::Instance->CloseSubMenu();
}

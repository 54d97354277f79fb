/*
 * Stores the game mode picked on the mode screen, opens the menu that follows it, and runs the ad
 * notice shown on entry. Enabling the screen may open the viewing-ad pop-up and schedule showAd,
 * which checks the manager's pop-up state again because that can change during the delay. The lock
 * information is a separate object switched on and off here, outside the manager's pop-up state.
 */
#include "menu/mode_selection_menu.h"

#include <string>

#include "ads/ads_manager.h"
#include "menu/main_menu_manager.h"
#include "menu/menu_event.h"
#include "platform/core/scene_object.h"
#include "state/m_constants.h"
#include "state/progress_records.h"

void ModeSelectionMenu::reflect(eng::Reflect<ModeSelectionMenu>& r) {
    r.field("endlessModeInfo", &ModeSelectionMenu::endlessModeInfo)
        .field("lockOverlay", &ModeSelectionMenu::lockOverlay);
    r.op("SelectMode", &ModeSelectionMenu::SelectMode)
        .op("LoadLevel", &ModeSelectionMenu::LoadLevel)
        .op("showAd", &ModeSelectionMenu::showAd)
        .op("showEndlessLockInfo", &ModeSelectionMenu::showEndlessLockInfo)
        .op("hideEndlessLockInfo", &ModeSelectionMenu::hideEndlessLockInfo);
}
TRACTOR_REGISTER(ModeSelectionMenu);

void ModeSelectionMenu::onEnable() {
    // One series past 5 is enough: 6 and 1 hide the overlay, while 5 and 5 leave it as it was.
    // Nothing here switches it back on.
    if (const PlayerDataSerializeable* p = progress::data())
        if ((p->LastUnlockedLevel > 5 || p->LastUnlockedMountainLevel > 5) && lockOverlay)
            lockOverlay->setActive(false);
    // Asked first: the first ask of a new save marks it as no longer new, pop-up or not.
    AdsManager* ads = AdsManager::instance;
    const bool adReady = ads && ads->isMenuAdReadyToShow();
    MainMenuManager* menu = MainMenuManager::Instance;
    if (!adReady || (menu && menu->isSubMenuVisible)) return;
    if (menu) menu->showSubMenu(MainMenuManager::SubMenuNames::VIEWING_AD);
    // Without a menu manager the ad is still scheduled, only with no notice before it.
    invoke("showAd", 0.5f);
}

void ModeSelectionMenu::showAd() {
    MainMenuManager* menu = MainMenuManager::Instance;
    using Sub = MainMenuManager::SubMenuNames;
    // Another pop-up took the notice's place meanwhile (the rank-up reward): leave it be.
    if (menu && (!menu->isSubMenuVisible || menu->currentSubMenu != Sub::VIEWING_AD)) return;
    if (AdsManager::instance) AdsManager::instance->showChartBoostInterstial();
    // The check at the top guarantees that the pop-up closed here is the ad notice.
    if (menu) menu->CloseSubMenu();
}

void ModeSelectionMenu::SelectMode(int id) {
    LoadLevel(id);
    sendMenuEvent("SelectMode", {{"GameMode", std::to_string(id)}});
}

void ModeSelectionMenu::LoadLevel(int id) {
    using Mode = MConstants::GAME_MODES;
    using Menu = MainMenuManager::MenuNames;
    MainMenuManager* menu = MainMenuManager::Instance;
    // The mode is stored before the next menu opens, so code run by that opening already sees it.
    // Ids 2 and 3 open the same menu and differ only in the stored mode; an unknown id changes
    // nothing.
    switch (id) {
        case 3:
            MConstants::CurrentGameMode = Mode::MOUNTAIN_LEVELS;
            if (menu) menu->showMenu(Menu::ENVIORNMENT_SELECTION);
            break;
        case 2:
            MConstants::CurrentGameMode = Mode::LEVEL;
            if (menu) menu->showMenu(Menu::ENVIORNMENT_SELECTION);
            break;
        case 1:
            MConstants::CurrentGameMode = Mode::FREE;
            if (menu) menu->showMenu(Menu::VEHICLE_MENU);
            break;
        default:
            break;
    }
}

void ModeSelectionMenu::showEndlessLockInfo() {
    if (endlessModeInfo) endlessModeInfo->setActive(true);
}

void ModeSelectionMenu::hideEndlessLockInfo() {
    if (endlessModeInfo) endlessModeInfo->setActive(false);
}

bool ModeSelectionMenu::closeLockInfo() {
    if (!endlessModeInfo || !endlessModeInfo->activeSelf()) return false;
    hideEndlessLockInfo();
    return true;
}

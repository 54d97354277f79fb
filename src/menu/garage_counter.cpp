/*
 * Carries out a garage purchase and a rewarded-ad request, reporting each to analytics once it has
 * gone through.
 */
#include "menu/garage_counter.h"

#include <string>

#include "ads/ads_manager.h"
#include "menu/main_menu_manager.h"
#include "menu/menu_event.h"
#include "state/progress_records.h"

namespace garage {

PlayerCar* buySelected(PlayerDataSerializeable* p, MainMenuManager* menu) {
    if (!menu) menu = MainMenuManager::Instance;
    // Closed before the purchase is tried, so the pop-up also goes away when nothing is bought.
    if (menu) menu->CloseSubMenu();
    PlayerCar* car = p ? progress::buySelectedCar(*p) : nullptr;
    if (!car) return nullptr;
    if (menu) menu->RefreshData();
    sendMenuEvent("Unlock", {{"CarId", std::to_string(car->ID)}});
    return car;
}

bool askRewardedAd() {
    AdsManager* ads = AdsManager::instance;
    if (!ads) return false;
    // No purpose flag is raised after the reset, unlike in the level list's request.
    ads->ResetBols();
    ads->ShowRewardedAdd();
    sendMenuEvent("ShowRewardedAdd", {{"Positon", "Garage"}});
    return true;
}

}  // namespace garage

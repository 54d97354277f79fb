/*
 * Puts the selected vehicle's upgrade or unlock price into the pop-up on enable. With no save data
 * or no selected vehicle, the text stays as it was.
 */
#include "menu/car_unlock_popup_menu.h"

#include <string>

#include "platform/ui/text.h"
#include "state/progress_records.h"

void CarUnlockPopupMenu::reflect(eng::Reflect<CarUnlockPopupMenu>& r) {
    r.field("requiredCoins", &CarUnlockPopupMenu::requiredCoins).field("isUpgrade", &CarUnlockPopupMenu::isUpgrade);
}
TRACTOR_REGISTER(CarUnlockPopupMenu);

void CarUnlockPopupMenu::onEnable() {
    playerData = progress::data();
    const PlayerCar* car = playerData ? progress::selectedCar(*playerData) : nullptr;
    if (car && requiredCoins) requiredCoins->text = std::to_string(isUpgrade ? car->UpgradePrice : car->UnlockPrice);
}

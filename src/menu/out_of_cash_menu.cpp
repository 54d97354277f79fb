/*
 * Fills the "not enough" pop-up each time it is enabled. The two static flags pick which record
 * supplies the price and which balance it is held against; the shortfall, the balance, the heading
 * and the icons follow from that choice. The flags are read only in onEnable and keep their values
 * afterwards, so a caller sets both before enabling the object, and both must be false for an
 * environment.
 */
#include "menu/out_of_cash_menu.h"

#include <algorithm>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"
#include "state/progress_records.h"

bool OutOfCashMenu::isCarBuy = false;
bool OutOfCashMenu::isUpgrade = false;
TRACTOR_STATIC_RESET(OutOfCashMenu, [] { OutOfCashMenu::isCarBuy = OutOfCashMenu::isUpgrade = false; });

void OutOfCashMenu::reflect(eng::Reflect<OutOfCashMenu>& r) {
    r.field("totalCoins", &OutOfCashMenu::totalCoins)
        .field("requiredCoins", &OutOfCashMenu::requiredCoins)
        .field("title", &OutOfCashMenu::title)
        .field("goldIcon", &OutOfCashMenu::goldIcon)
        .field("cashIcon", &OutOfCashMenu::cashIcon)
        .field("freeGoldButton", &OutOfCashMenu::freeGoldButton);
}
TRACTOR_REGISTER(OutOfCashMenu);

void OutOfCashMenu::onEnable() {
    playerData = progress::data();
    if (!playerData) return;
    PlayerDataSerializeable& p = *playerData;
    // Stays 0 when the matching record is not found; the shortfall then reads 0.
    int price = 0;
    int owned = p.PlayerGold;
    // Tested first, so isUpgrade wins if both flags are set.
    if (isUpgrade) {
        if (const PlayerCar* car = progress::selectedCar(p)) price = car->UpgradePrice;
        owned = p.PlayerCash;
    } else if (isCarBuy) {
        if (const PlayerCar* car = progress::selectedCar(p)) price = car->UnlockPrice;
    } else if (const PlayerEnvironment* env = progress::environment(p, p.CurrentEnvironment)) {
        price = env->UnlockPrice;
    }
    // The subtraction is done in 64 bits so that it cannot overflow an int. A price of 5000 with
    // 3200 owned shows 1800; with 6000 owned, the negative result is raised to 0.
    if (requiredCoins) requiredCoins->text = std::to_string(std::max<int64_t>(0, int64_t{price} - owned));
    if (totalCoins) totalCoins->text = std::to_string(owned);
    if (title) title->text = isUpgrade ? "NOT ENOUGH CASH" : "NOT ENOUGH GOLD";
    if (goldIcon) goldIcon->setActive(!isUpgrade);
    if (cashIcon) cashIcon->setActive(isUpgrade);
    if (freeGoldButton) freeGoldButton->setActive(!isUpgrade);
}

/*
 * Shows the reward amount and pays it in gold on request. Opening the pop-up arms the payment and
 * giveReward uses it up, saving straight after the credit.
 */
#include "menu/congrats_popup.h"

#include <string>

#include "platform/ui/text.h"
#include "state/balance.h"
#include "state/progress_records.h"

void CongratsPopup::reflect(eng::Reflect<CongratsPopup>& r) {
    r.field("Reward", &CongratsPopup::Reward).field("requiredCoins", &CongratsPopup::requiredCoins);
    r.op("giveReward", &CongratsPopup::giveReward);
}
TRACTOR_REGISTER(CongratsPopup);

void CongratsPopup::onEnable() {
    playerData = progress::data();
    paid_ = false;
    if (requiredCoins) requiredCoins->text = std::to_string(Reward);
}

void CongratsPopup::giveReward() {
    if (paid_ || !playerData) return;
    // Set before the credit, so a repeated call stops at the check above.
    paid_ = true;
    progress::credit(playerData->PlayerGold, Reward);
    progress::save();
}

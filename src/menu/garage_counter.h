// What both garages (VehicleMenuManager, VehicleMenuManagerOffRoad) do at the counter: buy the
// selected tractor with gold, and ask for the rewarded ad that pays the garage reward.
#pragma once

#include "state/player_data_serializeable.h"

class MainMenuManager;

namespace garage {

/// Closes the confirmation pop-up of `menu` (the menu's single instance when none is authored)
/// and buys the selected tractor (progress::buySelectedCar); a purchase refreshes the menu's
/// counters and sends "Unlock". The tractor bought, or none.
PlayerCar* buySelected(PlayerDataSerializeable* p, MainMenuManager* menu);

/// Asks the ad facade for the garage reward's rewarded ad and sends "ShowRewardedAdd"; false
/// when there is no facade.
bool askRewardedAd();

}  // namespace garage

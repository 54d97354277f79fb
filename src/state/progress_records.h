// The records of the saved progress that the menus index by number: the selected vehicle and an
// environment. A damaged or hand-edited save can hold short lists or numbers out of range; these
// lookups clamp or skip with one log line instead of reading past a list.
#pragma once

#include "state/player_data_serializeable.h"

class PlayerDataController;

namespace progress {

/// The store's record, or none (a scene started without the menu scene).
PlayerDataSerializeable* data();
/// `CarsList[CurrentSelectedVehicle - 1]`. A selection outside the list is clamped into it (and
/// written back) with one log line; none when the list is empty.
PlayerCar* selectedCar(PlayerDataSerializeable& p);
/// The number of the vehicle a drive starts with: the selected one when it is unlocked, else the
/// first unlocked one (with one log line: the garage may leave a locked one selected, which no
/// path may drive for free); 1 when there is none.
int drivableVehicle(PlayerDataSerializeable& p);
/// `envioronmentList[n - 1]`, or none (with one log line) when there is no such record.
PlayerEnvironment* environment(PlayerDataSerializeable& p, int n);
/// Buys the selected tractor with gold and saves: only a locked one the gold still covers, since
/// the confirmation pop-up may be stale (a second confirm, a browse behind it). The tractor
/// bought, or none.
PlayerCar* buySelectedCar(PlayerDataSerializeable& p);
/// Saves through the store when there is one.
void save();

/// The gold a rewarded ad watched for the menu's reward pays.
inline constexpr int kAdRewardGold = 50;

}  // namespace progress

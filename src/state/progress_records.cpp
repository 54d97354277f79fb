/*
 * Looks up vehicles and environments by number in the progress record and makes the one purchase
 * that depends on such a lookup. Numbers count from 1, so number n is list entry n - 1. The
 * pointers handed out lead into the record's own lists, so they must not be kept once a list grows
 * or a load replaces the record.
 */
#include "state/progress_records.h"

#include <string>

#include "platform/core/log.h"
#include "state/balance.h"
#include "state/player_data_controller.h"

namespace progress {

PlayerDataSerializeable* data() {
    PlayerDataController* store = PlayerDataController::Instance;
    return store ? &store->playerData : nullptr;
}

PlayerCar* selectedCar(PlayerDataSerializeable& p) {
    if (p.CarsList.empty()) {
        eng::logWarning("The saved progress has no vehicles");
        return nullptr;
    }
    const int count = static_cast<int>(p.CarsList.size());
    if (p.CurrentSelectedVehicle < 1 || p.CurrentSelectedVehicle > count) {
        // With 5 vehicles, a selection of 0 becomes 1 and a selection of 9 becomes 5.
        const int fixed = p.CurrentSelectedVehicle < 1 ? 1 : count;
        eng::logWarning("Selected vehicle " + std::to_string(p.CurrentSelectedVehicle) + " does not exist; vehicle " +
                        std::to_string(fixed) + " is selected instead");
        p.CurrentSelectedVehicle = fixed;
    }
    return &p.CarsList[static_cast<size_t>(p.CurrentSelectedVehicle - 1)];
}

int drivableVehicle(PlayerDataSerializeable& p) {
    // This runs before the selection is read below, because it may clamp it.
    const PlayerCar* car = selectedCar(p);
    if (!car || !car->isLocked) return p.CurrentSelectedVehicle;
    for (size_t i = 0; i < p.CarsList.size(); ++i)
        if (!p.CarsList[i].isLocked) {
            eng::logWarning("Vehicle " + std::to_string(p.CurrentSelectedVehicle) + " is locked; driving vehicle " +
                            std::to_string(i + 1) + " instead");
            return static_cast<int>(i) + 1;
        }
    return 1;
}

PlayerEnvironment* environment(PlayerDataSerializeable& p, int n) {
    if (n < 1 || n > static_cast<int>(p.envioronmentList.size())) {
        eng::logWarning("The saved progress has no environment " + std::to_string(n));
        return nullptr;
    }
    return &p.envioronmentList[static_cast<size_t>(n - 1)];
}

void save() {
    if (PlayerDataController* store = PlayerDataController::Instance) store->Save();
}

// The purchase changes p, but save() writes the store's record, so p must be the one data()
// returned. Gold equal to the price is enough: 500 gold buys a vehicle priced 500.
PlayerCar* buySelectedCar(PlayerDataSerializeable& p) {
    PlayerCar* car = selectedCar(p);
    if (!car || !car->isLocked || p.PlayerGold < car->UnlockPrice) return nullptr;
    debit(p.PlayerGold, car->UnlockPrice);
    car->isLocked = false;
    save();
    return car;
}

}  // namespace progress

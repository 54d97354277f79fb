/*
 * Lets the player step through tractor models numbered from 1, with one shown at a time. Each step
 * writes the new number into the player data as CurrentSelectedVehicle, and refreshContent then
 * reads the lock and the price back through that selection. Opening the garage fetches the player
 * data first; browsing, hiding and refreshing do nothing without it.
 */
#include "menu/vehicle_menu_manager_off_road.h"

#include <string>

#include "menu/garage_counter.h"
#include "menu/main_menu_manager.h"
#include "platform/core/scene_object.h"
#include "platform/ui/text.h"
#include "state/progress_records.h"

void VehicleMenuManagerOffRoad::reflect(eng::Reflect<VehicleMenuManagerOffRoad>& r) {
    r.field("menuManger", &VehicleMenuManagerOffRoad::menuManger)
        .field("carLock", &VehicleMenuManagerOffRoad::carLock)
        .field("BuyPrice", &VehicleMenuManagerOffRoad::BuyPrice)
        .field("GarageCars", &VehicleMenuManagerOffRoad::GarageCars)
        .field("BuyButton", &VehicleMenuManagerOffRoad::BuyButton)
        .field("isMoveAble", &VehicleMenuManagerOffRoad::isMoveAble)
        .field("currentCar", &VehicleMenuManagerOffRoad::currentCar)
        .field("previousCar", &VehicleMenuManagerOffRoad::previousCar)
        .field("maxCars", &VehicleMenuManagerOffRoad::maxCars);
    r.op("loadNextCar", &VehicleMenuManagerOffRoad::loadNextCar)
        .op("loadPreviousCar", &VehicleMenuManagerOffRoad::loadPreviousCar)
        .op("Unlock", &VehicleMenuManagerOffRoad::Unlock)
        .op("ShowRewardedAdd", &VehicleMenuManagerOffRoad::ShowRewardedAdd)
        .op("refreshContent", &VehicleMenuManagerOffRoad::refreshContent)
        .op("makeMoveAble", &VehicleMenuManagerOffRoad::makeMoveAble);
}
TRACTOR_REGISTER(VehicleMenuManagerOffRoad);

// Car numbers start at 1 and the list at 0, so car 1 is GarageCars[0]. A number outside the list,
// such as 0, gives null, which the callers test for.
eng::SceneObject* VehicleMenuManagerOffRoad::model(int car) const {
    const int i = car - 1;
    return i >= 0 && i < static_cast<int>(GarageCars.size()) ? GarageCars[static_cast<size_t>(i)] : nullptr;
}

void VehicleMenuManagerOffRoad::onEnable() {
    // The list's length replaces the authored maxCars, so wrapping stays within the list.
    maxCars = static_cast<int>(GarageCars.size());
    playerData = progress::data();
    if (!playerData) return;
    const PlayerCar* car = progress::selectedCar(*playerData);
    if (!car) return;
    if (car->isLocked) playerData->CurrentSelectedVehicle = playerData->LastUnlockedVehicle;
    // The fallback number may itself name no car, so the selection is looked up again before it is
    // used.
    if (!progress::selectedCar(*playerData)) return;
    currentCar = previousCar = playerData->CurrentSelectedVehicle;
    if (eng::SceneObject* m = model(currentCar)) m->setActive(true);
    refreshContent();
}

void VehicleMenuManagerOffRoad::onDisable() {
    if (!playerData) return;
    if (eng::SceneObject* m = model(playerData->CurrentSelectedVehicle)) m->setActive(false);
}

void VehicleMenuManagerOffRoad::refreshContent() {
    if (!playerData) return;
    const PlayerCar* car = progress::selectedCar(*playerData);
    if (!car) return;
    if (BuyButton) BuyButton->setActive(car->isLocked);
    if (carLock) carLock->setActive(car->isLocked);
    if (BuyPrice) BuyPrice->text = std::to_string(car->UnlockPrice);
}

void VehicleMenuManagerOffRoad::swapTo(int car) {
    // previousCar must already hold the car being left. Hiding comes before showing because with a
    // single tractor both numbers are 1, and the reverse order would leave nothing visible.
    if (eng::SceneObject* old = model(previousCar)) old->setActive(false);
    if (eng::SceneObject* m = model(car)) {
        m->setActive(true);
        m->transform.translate({0.0f, 0.2f, 0.0f});
    }
    // Set before the refresh, which finds the lock and price through this number. Locked cars are
    // selected as well.
    playerData->CurrentSelectedVehicle = car;
    refreshContent();
}

void VehicleMenuManagerOffRoad::loadNextCar() {
    if (!isMoveAble || !playerData || maxCars < 1) return;
    // Further steps are ignored until makeMoveAble runs, a quarter of a second later.
    isMoveAble = false;
    invoke("makeMoveAble", 0.25f);
    previousCar = currentCar;
    // With five cars, 3 leads to 4 and 5 wraps round to 1.
    currentCar = currentCar >= maxCars ? minCars : currentCar + 1;
    swapTo(currentCar);
}

void VehicleMenuManagerOffRoad::loadPreviousCar() {
    if (!isMoveAble || !playerData || maxCars < 1) return;
    isMoveAble = false;
    invoke("makeMoveAble", 0.2f);
    previousCar = currentCar;
    currentCar = currentCar <= minCars ? maxCars : currentCar - 1;
    swapTo(currentCar);
}

void VehicleMenuManagerOffRoad::makeMoveAble() { isMoveAble = true; }

void VehicleMenuManagerOffRoad::Unlock() {
    if (garage::buySelected(playerData, menuManger)) refreshContent();
}

void VehicleMenuManagerOffRoad::ShowRewardedAdd() { garage::askRewardedAd(); }

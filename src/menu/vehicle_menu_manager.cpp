/*
 * Runs the garage: the arrows step through the vehicles, the panel shows the selected one's price,
 * ratings and level, and the buttons buy or upgrade it. browse() changes the selection and the
 * panel at once and sets move; onFrame then drives the previous model to target, parks and hides
 * it, and only then shows the new one. isMoveAble blocks further steps for a while after each one.
 * playerData is fetched in onEnable and edited in place, so the selection and upgrades go straight
 * into the progress record.
 */
#include "menu/vehicle_menu_manager.h"

#include <string>

#include "menu/garage_car_animator.h"
#include "menu/garage_counter.h"
#include "menu/main_menu_manager.h"
#include "menu/menu_event.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "state/balance.h"
#include "state/m_constants.h"
#include "state/progress_records.h"

// Full-scale values of the rating bars: refreshContent divides a rating by its maximum to get the
// fill.
float VehicleMenuManager::MAX_SPEED = 220.0f;
float VehicleMenuManager::MAX_ACC = 50.0f;
float VehicleMenuManager::MAX_CTRL = 100.0f;
float VehicleMenuManager::MAX_N2O = 100.0f;

void VehicleMenuManager::reflect(eng::Reflect<VehicleMenuManager>& r) {
    r.field("back", &VehicleMenuManager::back)
        .field("GarageCars", &VehicleMenuManager::GarageCars)
        .field("menuManger", &VehicleMenuManager::menuManger)
        .field("carLock", &VehicleMenuManager::carLock)
        .field("target", &VehicleMenuManager::target)
        .field("speed", &VehicleMenuManager::speed)
        .field("BuyButton", &VehicleMenuManager::BuyButton)
        .field("UpgradeButton", &VehicleMenuManager::UpgradeButton)
        .field("FullyUpgradedButton", &VehicleMenuManager::FullyUpgradedButton)
        .field("BuyPrice", &VehicleMenuManager::BuyPrice)
        .field("UpgradePrice", &VehicleMenuManager::UpgradePrice)
        .field("SpeedBars", &VehicleMenuManager::SpeedBars)
        .field("AccBars", &VehicleMenuManager::AccBars)
        .field("CtrlBars", &VehicleMenuManager::CtrlBars)
        .field("N2oBars", &VehicleMenuManager::N2oBars)
        .field("move", &VehicleMenuManager::move)
        .field("currentCar", &VehicleMenuManager::currentCar)
        .field("previousCar", &VehicleMenuManager::previousCar)
        .field("isMoveAble", &VehicleMenuManager::isMoveAble)
        .field("isReset", &VehicleMenuManager::isReset)
        .field("carName", &VehicleMenuManager::carName)
        .field("upgradeLevelText", &VehicleMenuManager::upgradeLevelText)
        .field("carNames", &VehicleMenuManager::carNames)
        .field("freeModeRow", &VehicleMenuManager::freeModeRow);
    // The name "makeMoveAble" must stay the same as the string browse() passes to invoke().
    r.op("loadNextCar", &VehicleMenuManager::loadNextCar)
        .op("loadPreviousCar", &VehicleMenuManager::loadPreviousCar)
        .op("Unlock", &VehicleMenuManager::Unlock)
        .op("upgrade", &VehicleMenuManager::upgrade)
        .op("ShowRewardedAdd", &VehicleMenuManager::ShowRewardedAdd)
        .op("refreshContent", &VehicleMenuManager::refreshContent)
        .op("makeMoveAble", &VehicleMenuManager::makeMoveAble);
}
TRACTOR_REGISTER(VehicleMenuManager);

// Vehicles are numbered from 1 and the list from 0, so car 1 is GarageCars[0]. A number outside
// the list, such as 0, gives null, which callers must check.
eng::SceneObject* VehicleMenuManager::model(int car) const {
    const int i = car - 1;
    return i >= 0 && i < static_cast<int>(GarageCars.size()) ? GarageCars[static_cast<size_t>(i)] : nullptr;
}

void VehicleMenuManager::showModel(int car) {
    eng::SceneObject* m = model(car);
    if (!m) return;
    m->setActive(true);
    if (auto* anim = m->get<GarageCarAnimator>()) anim->play();
}

void VehicleMenuManager::onEnable() {
    // A lock left by a step just before the last closing must not block the arrows now.
    isMoveAble = true;
    if (freeModeRow) freeModeRow->setActive(MConstants::CurrentGameMode == MConstants::GAME_MODES::FREE);
    playerData = progress::data();
    if (!playerData) return;
    if (!progress::selectedCar(*playerData)) return;
    // Equal values mean that no vehicle is leaving; the loop below then hides the models other
    // than the selected one.
    currentCar = previousCar = playerData->CurrentSelectedVehicle;
    for (int c = minCars; c <= maxCars; ++c)
        if (c != currentCar)
            if (eng::SceneObject* m = model(c)) m->setActive(false);
    move = false;
    showModel(currentCar);
    refreshContent();
}

void VehicleMenuManager::onDisable() {
    if (!playerData) return;
    if (eng::SceneObject* m = model(playerData->CurrentSelectedVehicle)) {
        if (target) m->transform.setPosition(target->position());
        m->setActive(false);
    }
    // A model still driving off when the garage closes is put away too.
    if (move) {
        if (eng::SceneObject* leaving = model(previousCar)) leaving->setActive(false);
        move = false;
    }
}

// Brings the panel in line with the selected vehicle, and is called again after a step, a purchase
// or an upgrade. Exactly one of the three buttons applies: buy while locked, upgrade while
// unlocked and below the limit, fully upgraded after that.
void VehicleMenuManager::refreshContent() {
    if (!playerData) return;
    const PlayerCar* car = progress::selectedCar(*playerData);
    if (!car) return;
    const auto set = [](eng::SceneObject* o, bool on) {
        if (o) o->setActive(on);
    };
    set(BuyButton, car->isLocked);
    set(UpgradeButton, !car->isLocked && !car->isFullyUpgraded);
    set(FullyUpgradedButton, !car->isLocked && car->isFullyUpgraded);
    set(carLock, car->isLocked);
    if (BuyPrice) BuyPrice->text = std::to_string(car->UnlockPrice);
    if (UpgradePrice) UpgradePrice->text = std::to_string(car->UpgradePrice);
    const auto bars = [](const std::vector<eng::Image*>& images, float r, float max) {
        // The image at index 1 shows the present rating, the others the rating after one more
        // upgrade, 10% higher. A Speed of 110 against a maximum of 220 fills index 1 to 0.5 and
        // the others to 121 / 220 = 0.55.
        for (size_t i = 0; i < images.size(); ++i)
            if (images[i]) images[i]->setFillAmount(i == 1 ? r / max : (r + r * 10 / 100) / max);
    };
    bars(SpeedBars, car->Speed, MAX_SPEED);
    bars(AccBars, car->Acceleration, MAX_ACC);
    bars(CtrlBars, car->Control, MAX_CTRL);
    bars(N2oBars, car->N2O, MAX_N2O);
    // A selection of 0 would wrap round to a huge index, which the size check rejects along with
    // vehicles that have no name in the list.
    const size_t index = static_cast<size_t>(playerData->CurrentSelectedVehicle - 1);
    if (carName && index < carNames.size()) carName->text = carNames[index];
    if (upgradeLevelText)
        upgradeLevelText->text =
            car->isLocked ? "LOCKED" : "UPGRADE " + std::to_string(std::min(car->UpgradeLevel, 5)) + " / 5";
}

void VehicleMenuManager::browse(int step) {
    // Steps during the lock are dropped, not queued.
    if (!isMoveAble || !playerData) return;
    isMoveAble = false;
    invoke("makeMoveAble", 1.5f);
    // A model still driving off when the next step comes is put away at once.
    if (move) {
        // The current vehicle is about to become the leaving one, so its model has to be visible
        // before onFrame moves it. Stepping from 3 to 4 while 2 is still driving off hides 2 and
        // shows 3, and then 3 drives off.
        if (eng::SceneObject* m = model(previousCar)) m->setActive(false);
        showModel(currentCar);
    }
    previousCar = currentCar;
    // The selection wraps round at both ends: next from maxCars gives minCars, and previous from
    // minCars gives maxCars.
    if (step > 0)
        currentCar = currentCar >= maxCars ? minCars : currentCar + 1;
    else
        currentCar = currentCar <= minCars ? maxCars : currentCar - 1;
    // Set before refreshContent, which looks up the vehicle through this field. The panel thus
    // describes the new vehicle while the old model is still leaving.
    playerData->CurrentSelectedVehicle = currentCar;
    move = true;
    // Re-arms the arrival test in onFrame, which ends the drive only while isReset is false.
    isReset = false;
    refreshContent();
}

void VehicleMenuManager::loadNextCar() { browse(1); }

void VehicleMenuManager::loadPreviousCar() { browse(-1); }

void VehicleMenuManager::makeMoveAble() { isMoveAble = true; }

void VehicleMenuManager::onFrame() {
    if (!move) return;
    eng::SceneObject* leaving = model(previousCar);
    // With no model to move or nowhere to send it, the drive is skipped and the new vehicle
    // appears at once; otherwise it would stay hidden.
    if (!leaving || !target) {
        move = false;
        isReset = true;
        showModel(currentCar);
        return;
    }
    const eng::vec3 to = target->position();
    const eng::vec3 at = leaving->transform.position();
    // Within 2 units counts as arrived. The model goes back to its parking place before it is
    // hidden, so that its next showing does not begin at target.
    if (glm::length(to - at) < 2.0f && !isReset) {
        isReset = true;
        move = false;
        leaving->transform.setPosition({parkX, parkY, parkZ});
        leaving->setActive(false);
        showModel(currentCar);
        return;
    }
    const eng::vec3 d = to - at;
    const float step = speed * eng::engine().deltaTime;
    const float len = glm::length(d);
    // The last step lands exactly on target instead of overshooting, and a distance of 0 takes
    // this branch too, which avoids dividing by zero. With speed 10 and a frame of 0.02 s the step
    // is 0.2 units.
    leaving->transform.setPosition(len <= step ? to : at + d / len * step);
}

void VehicleMenuManager::Unlock() {
    // The panel changes only when the purchase is reported as done.
    if (garage::buySelected(playerData, menuManger)) refreshContent();
}

void VehicleMenuManager::upgrade() {
    MainMenuManager* menu = menuManger ? menuManger : MainMenuManager::Instance;
    // Comes before the checks, so the open sub-menu closes even when the upgrade is then refused.
    if (menu) menu->CloseSubMenu();
    if (!playerData) return;
    PlayerCar* car = progress::selectedCar(*playerData);
    // Everything that can refuse the upgrade is tested before any money is taken. Cash equal to
    // the price is enough.
    if (!car || car->isLocked || car->isFullyUpgraded || playerData->PlayerCash < car->UpgradePrice) return;
    progress::debit(playerData->PlayerCash, car->UpgradePrice);
    car->UpgradeLevel += 1;
    // The increase compounds: a Speed of 100 becomes 110, then 121, and about 161 after five
    // upgrades. It has to match the 10% preview in refreshContent, or the bars would promise a
    // different result.
    for (float* r : {&car->Speed, &car->Acceleration, &car->Control, &car->N2O}) *r = *r + *r * 10.0f / 100.0f;
    if (car->UpgradeLevel >= 5) car->isFullyUpgraded = true;
    // Saved once, after the debit and the vehicle's changes, so that the payment and what it
    // bought are stored together.
    progress::save();
    if (menu) menu->RefreshData();
    refreshContent();
    sendMenuEvent("Upgrade", {{"CarId", std::to_string(car->ID)}});
}

void VehicleMenuManager::ShowRewardedAdd() {
    // The pop-up appears only when askRewardedAd() returns false.
    if (!garage::askRewardedAd() && MainMenuManager::Instance)
        MainMenuManager::Instance->showSubMenu(MainMenuManager::SubMenuNames::NO_VIDEO_POPUP);
}

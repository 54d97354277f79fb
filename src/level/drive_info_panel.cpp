/*
 * Physics steps measure and frames display. onPhysicsStep follows the size of the vehicle
 * manager's goodsList to learn the load, and turns a shift of 1 or more into a warning deadline.
 * onFrame reads that deadline, the load, the vehicle's speed and the gold reported through
 * coinCollected, and updates the widgets. The shown values are remembered so that a text is
 * rebuilt when its number changes, not every frame.
 */
#include "level/drive_info_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "level/crate_controller.h"
#include "level/hud_menu_manager.h"
#include "level/vehicle_scene_manager.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_controller.h"
#include "state/m_constants.h"

void DriveInfoPanel::reflect(eng::Reflect<DriveInfoPanel>& r) {
    r.field("speedText", &DriveInfoPanel::speedText)
        .field("reverseMark", &DriveInfoPanel::reverseMark)
        .field("cratesText", &DriveInfoPanel::cratesText)
        .field("cratesPanel", &DriveInfoPanel::cratesPanel)
        .field("shiftWarning", &DriveInfoPanel::shiftWarning)
        .field("coinsText", &DriveInfoPanel::coinsText)
        .field("coinsPanel", &DriveInfoPanel::coinsPanel)
        .field("slideSpeed", &DriveInfoPanel::slideSpeed)
        .field("tipSpeed", &DriveInfoPanel::tipSpeed)
        .field("warningTime", &DriveInfoPanel::warningTime)
        .field("settleTime", &DriveInfoPanel::settleTime);
}
TRACTOR_REGISTER(DriveInfoPanel);

DriveInfoPanel* DriveInfoPanel::instance = nullptr;

namespace {
constexpr float kReversingSpeed = 0.3f;  // m/s backwards from which the R shows

const eng::SceneObject* playerVehicle() {
    const VehicleSceneManager* vsm = VehicleSceneManager::instance;
    return vsm ? vsm->newVehicle : nullptr;
}
}  // namespace

void DriveInfoPanel::onCreate() { instance = this; }

void DriveInfoPanel::onDestroy() {
    if (instance == this) instance = nullptr;
}

void DriveInfoPanel::onFirstFrame() {
    if (shiftWarning) shiftWarning->setActive(false);
    if (cratesPanel) cratesPanel->setActive(false);
    if (coinsPanel) coinsPanel->setActive(false);
    const eng::UIRect* coins = coinsPanel ? coinsPanel->get<eng::UIRect>() : nullptr;
    const eng::UIRect* crates = cratesPanel ? cratesPanel->get<eng::UIRect>() : nullptr;
    // Both slots start at the coin panel's place, so without a crate panel the coin panel stays
    // where it was authored.
    if (coins) coinsSlot_ = cratesSlot_ = coins->anchoredPosition;
    if (crates) cratesSlot_ = crates->anchoredPosition;
}

void DriveInfoPanel::coinCollected(int gold) {
    coinGold_ += gold;
    ++coins_;
}

// A fallen crate still counts here, because touching the ground marks it but leaves it in
// goodsList; it is removed when it is destroyed.
int DriveInfoPanel::cratesLoaded() {
    const VehicleSceneManager* vsm = VehicleSceneManager::instance;
    return vsm ? static_cast<int>(vsm->goodsList.size()) : 0;
}

int DriveInfoPanel::cratesLeft() {
    const VehicleSceneManager* vsm = VehicleSceneManager::instance;
    if (!vsm) return 0;
    int n = 0;
    for (const eng::Rigidbody* crate : vsm->goodsList) {
        const CrateController* c = crate->object().get<CrateController>();
        // Adds 1 or 0. A body without a CrateController is part of the load but is never counted
        // as left.
        n += c && !c->fallen();
    }
    return n;
}

float DriveInfoPanel::shift() const {
    const VehicleSceneManager* vsm = VehicleSceneManager::instance;
    const eng::SceneObject* vehicle = playerVehicle();
    const eng::Trailer* trolley = vehicle ? vehicle->getInChildren<eng::Trailer>() : nullptr;
    const eng::Rigidbody* bed = trolley ? trolley->body() : nullptr;
    // This also covers a missing vehicle manager: without one there is no vehicle and so no bed,
    // which makes the use of vsm in the loop below valid.
    if (!bed) return 0.0f;
    const eng::vec3 up = trolley->transform().up();
    float worst = 0.0f;
    for (const eng::Rigidbody* crate : vsm->goodsList) {
        const CrateController* c = crate->object().get<CrateController>();
        // A fallen crate no longer belongs to the moving load, and a kinematic one is not driven
        // by forces, so neither can raise the warning.
        if (!c || c->fallen() || crate->isKinematic()) continue;
        const eng::vec3 at = crate->worldCenterOfMass();
        // The bed's own motion at the crate, taken away: what is left is the crate moving on it.
        const eng::vec3 carried = bed->velocity() + glm::cross(bed->angularVelocity(), at - bed->worldCenterOfMass());
        // On a bed turning at 0.5 rad/s, a crate 2 m from its centre of mass moves at 1 m/s just
        // by riding along; subtracting that leaves 0 for a crate at rest on the bed.
        eng::vec3 slide = crate->velocity() - carried;
        slide -= up * glm::dot(slide, up);  // bouncing up and down is not sliding
        const float tip = glm::length(crate->angularVelocity() - bed->angularVelocity());
        // With the default limits, sliding at 0.15 m/s gives 0.5 and turning at 1 rad/s gives
        // 1.25, so the result is 1.25. The floor of 1e-3 prevents division by zero when a limit is
        // set to 0.
        worst = std::max({worst, glm::length(slide) / std::max(slideSpeed, 1e-3f), tip / std::max(tipSpeed, 1e-3f)});
    }
    return worst;
}

void DriveInfoPanel::onPhysicsStep() {
    const VehicleSceneManager* vsm = VehicleSceneManager::instance;
    const size_t now = vsm ? vsm->goodsList.size() : 0;
    const double t = eng::Time::time();
    // A load placed (at the start, the pick-up or after a reset) settles on the bed first.
    if (now > known_) {
        // The load changes when crates are added or the list empties, not when it merely shrinks:
        // with 6 crates and one destroyed, the total stays 6.
        load_ = now;
        settleUntil_ = t + settleTime;
    } else if (now == 0) {
        load_ = 0;
    }
    // Must be updated before the early return below, or the same load would look new at each step
    // and keep restarting its settling time.
    known_ = now;
    // Once the finish is reached the load is delivered: nothing to warn of.
    const HudMenuManager* hud = HudMenuManager::instance;
    if (!MConstants::isGameStarted || MConstants::isGameOver || (hud && hud->finishReached) || t < settleUntil_) return;
    // Each further shift moves the deadline on, so the warning stays up without blinking while the
    // load keeps moving.
    if (shift() >= 1.0f) warnUntil_ = t + warningTime;
}

void DriveInfoPanel::onFrame() {
    const eng::SceneObject* vehicle = playerVehicle();
    const eng::VehicleController* car = vehicle ? vehicle->get<eng::VehicleController>() : nullptr;
    const int kmh = car ? static_cast<int>(std::lround(car->speed)) : 0;
    // shownSpeed_ starts at -1, so a vehicle standing still gets its 0 written on the first frame.
    if (speedText && kmh != shownSpeed_) {
        speedText->text = std::to_string(kmh);
        shownSpeed_ = kmh;
    }
    // The margin keeps the R from flickering around standstill: rolling back at 0.2 m/s does not
    // show it.
    const bool reversing = car && car->forwardSpeed() < -kReversingSpeed;
    if (reverseMark && reverseMark->activeSelf() != reversing) reverseMark->setActive(reversing);

    // After the finish the count stays what was delivered there.
    const HudMenuManager* hud = HudMenuManager::instance;
    // A negative finishCrates holds no count, so the live one is used instead.
    const int left = hud && hud->finishReached && hud->finishCrates >= 0 ? hud->finishCrates : cratesLeft();
    const int load = static_cast<int>(load_);
    if (cratesPanel) cratesPanel->setActive(load > 0);
    if (cratesText && (left != shownLeft_ || load != shownLoad_)) {
        cratesText->text = std::to_string(left) + "/" + std::to_string(load);
        shownLeft_ = left;
        shownLoad_ = load;
    }

    if (coinsPanel) {
        coinsPanel->setActive(coinGold_ > 0);
        // Checked every frame, because a load can be picked up or lost during the drive and the
        // coin panel must then change places.
        if (eng::UIRect* rect = coinsPanel->get<eng::UIRect>())
            rect->anchoredPosition = load > 0 ? coinsSlot_ : cratesSlot_;
    }
    if (coinsText && coinGold_ != shownCoins_) {
        // 30 gold becomes "+30".
        coinsText->text = std::to_string(coinGold_).insert(0, 1, '+');
        shownCoins_ = coinGold_;
    }

    // The end of the game hides the warning at once, even if its deadline has not passed.
    const bool warn = !MConstants::isGameOver && eng::Time::time() < warnUntil_;
    if (shiftWarning && shiftWarning->activeSelf() != warn) shiftWarning->setActive(warn);
}

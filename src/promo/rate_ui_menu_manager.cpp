/*
 * Runs the rate panel as a small state machine over two pages and one flag. onEnable() rearms it,
 * enjoyingGame() turns the page, and the other three handlers go through close(), which lets only
 * the first of them act. The two final answers then go to the player's progress through
 * rateDone().
 */
#include "promo/rate_ui_menu_manager.h"

#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/os/url_opener.h"
#include "state/m_constants.h"
#include "state/player_data_controller.h"

namespace {
/// The player answered for good: saved at once, so quitting right after keeps the answer.
void rateDone() {
    PlayerDataController* store = PlayerDataController::Instance;
    // Without a progress store the panel still closes, but the answer is not recorded.
    if (!store) return;
    store->playerData.isRateUSDone = true;
    store->Save();
}
}  // namespace

void RateUIMenuManager::reflect(eng::Reflect<RateUIMenuManager>& r) {
    r.field("UI1", &RateUIMenuManager::UI1).field("UI2", &RateUIMenuManager::UI2);
    r.op("enjoyingGame", &RateUIMenuManager::enjoyingGame)
        .op("closeRateUs", &RateUIMenuManager::closeRateUs)
        .op("RateUSURL", &RateUIMenuManager::RateUSURL)
        .op("NeverShoRateUS", &RateUIMenuManager::NeverShoRateUS);
}
TRACTOR_REGISTER(RateUIMenuManager);

void RateUIMenuManager::onEnable() {
    acted_ = false;
    if (UI1) UI1->setActive(true);
    if (UI2) UI2->setActive(false);
}

bool RateUIMenuManager::close() {
    // Sets the flag before hiding the object, so a second press gets false and its caller stops
    // there.
    if (acted_) return false;
    acted_ = true;
    object().setActive(false);
    return true;
}

void RateUIMenuManager::enjoyingGame() {
    if (acted_) return;
    if (UI1) UI1->setActive(false);
    if (UI2) UI2->setActive(true);
}

void RateUIMenuManager::closeRateUs() { close(); }

void RateUIMenuManager::RateUSURL() {
    if (!close()) return;
    eng::UrlOpener::open(MConstants::RATE_US);
    rateDone();
}

void RateUIMenuManager::NeverShoRateUS() {
    if (close()) rateDone();
}

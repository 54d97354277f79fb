/*
 * Holds the time scale at 0 until okButtonCLicked() sets it to 1 and destroys the object.
 */
#include "promo/ios_rate_menu_support_manager.h"

#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"

void IOSRateMenuSupportManager::reflect(eng::Reflect<IOSRateMenuSupportManager>& r) {
    r.op("okButtonCLicked", &IOSRateMenuSupportManager::okButtonCLicked);
}
TRACTOR_REGISTER(IOSRateMenuSupportManager);

void IOSRateMenuSupportManager::onFirstFrame() {
    if (!released_) eng::Time::setTimeScale(0.0f);
}

void IOSRateMenuSupportManager::onFrame() {
    if (!released_) eng::Time::setTimeScale(0.0f);
}

void IOSRateMenuSupportManager::okButtonCLicked() {
    // Set before the time scale is restored, so that a further onFrame() cannot pause the game
    // again.
    released_ = true;
    eng::Time::setTimeScale(1.0f);
    eng::destroy(&object());
}

/*
 * Connects the ad controller's static slots to a test screen: a reward raises a counter, a missing
 * video opens an alert and a cancellation is only logged. onCreate stores one handle for each of
 * the four slots, and onDisable gives them all up together.
 */
#include "ads/plugin_call_back_manager.h"

#include "ads/ad_constants.h"
#include "ads/ad_controller.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

void PluginCallBackManager::reflect(eng::Reflect<PluginCallBackManager>& r) {
    r.field("coins", &PluginCallBackManager::coins).field("noAdsAlert", &PluginCallBackManager::noAdsAlert);
}
TRACTOR_REGISTER(PluginCallBackManager);

void PluginCallBackManager::onCreate() {
    // Listening is enough here: the screen's SceneLoadingScript does the loading.
    load_ = AdController::loadNextScene.subscribe([] {});
    reward_ = AdController::gaveRewardMethod.subscribe([this] { rewarded(); });
    cancel_ = AdController::cancelRewardedAdMethod.subscribe([] { eng::logError("Cancelled rewarded ad"); });
    noVideo_ = AdController::noRewardedVideoMethod.subscribe([this] { noVideo(); });
}

// The slots hold weak references, so resetting these handles is what stops later calls into
// lambdas that captured this.
void PluginCallBackManager::onDisable() {
    load_.reset();
    reward_.reset();
    cancel_.reset();
    noVideo_.reset();
}

void PluginCallBackManager::rewarded() {
    eng::logInfo("-------------Gave Rewards--------------");
    coins += 20;
    AdConstants::sawRewardedAd = false;
}

void PluginCallBackManager::noVideo() {
    eng::logInfo("No Rewards");
    // The tag lookup comes first, so an alert already in the scene is not stacked with another; an
    // unset template opens nothing.
    if (!eng::findWithTag("NoAdsAlert") && noAdsAlert) eng::engine().instantiate(*noAdsAlert.root);
}

/*
 * Turns the ad impressions announced by AdsManager into custom events of the engine's analytics.
 * onCreate settles which copy is Instance, and it has to run before onEnable, which subscribes
 * that copy alone. Each announcement then reaches AdAnalysis until onDisable drops the
 * subscription. Both reporting methods ask engineSelected first, so with another back end selected
 * the event is dropped, not sent elsewhere.
 */
#include "analytics/orlu_analysis_manager.h"

#include "ads/ads_manager.h"
#include "platform/analytics/analytics.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/os/app_version.h"

OrluAnalysisManager* OrluAnalysisManager::Instance = nullptr;

void OrluAnalysisManager::reflect(eng::Reflect<OrluAnalysisManager>& r) {
    r.field("isFirstTime", &OrluAnalysisManager::isFirstTime)
        .field("isFirebaseInitialized", &OrluAnalysisManager::isFirebaseInitialized)
        .field("analyticsType", &OrluAnalysisManager::analyticsType);
    r.op("AdAnalysis", &OrluAnalysisManager::AdAnalysis)
        .op("miniEvents", &OrluAnalysisManager::miniEvents)
        .op("OnHideGame", &OrluAnalysisManager::OnHideGame)
        .op("firebaseAnalysis", &OrluAnalysisManager::firebaseAnalysis)
        .op("facebookAnalysis", &OrluAnalysisManager::facebookAnalysis)
        .op("InitCallback", &OrluAnalysisManager::InitCallback)
        .op("GameVersion", &OrluAnalysisManager::GameVersion);
}
TRACTOR_REGISTER(OrluAnalysisManager);

void OrluAnalysisManager::onCreate() {
    if (Instance && Instance != this) {
        eng::engine().destroy(this);
        return;
    }
    Instance = this;
    object().makePersistent();
}

void OrluAnalysisManager::onEnable() {
    analyticsType = AnalyticsType::ENGINE;
    // A second copy is on its way out: only the single instance reports.
    if (Instance == this)
        adAnalysis_ = AdsManager::adAnalysis.subscribe([this](const std::string& adType) { AdAnalysis(adType); });
}

void OrluAnalysisManager::onDisable() { adAnalysis_.reset(); }

void OrluAnalysisManager::onDestroy() {
    // A second copy being destroyed must not clear the pointer to the surviving one.
    if (Instance == this) Instance = nullptr;
}

bool OrluAnalysisManager::engineSelected() const {
    if (analyticsType == AnalyticsType::NONE) {
        eng::logInfo("No analytics sent");
        return false;
    }
    // FIREBASE and FACEBOOK give false here without a log line; NONE has already logged and
    // returned.
    return analyticsType == AnalyticsType::ENGINE;
}

void OrluAnalysisManager::AdAnalysis(const std::string& adType) {
    if (!engineSelected()) return;
    // Keyed by the version, so each build's impressions are a parameter of their own.
    eng::analytics().customEvent("Ads_Analysis", {{eng::applicationVersion(), adType}});
}

void OrluAnalysisManager::miniEvents(const std::string& eventType) {
    if (!engineSelected()) return;
    eng::analytics().customEvent("Mini_Events", {{"Events", eventType}});
}

// The argument runs opposite to the method's name: true means shown and gives 1, false stops
// scaled time. The scale is set outright, so a different value in force before hiding is not
// restored.
void OrluAnalysisManager::OnHideGame(bool isGameShown) { eng::Time::setTimeScale(isGameShown ? 1.0f : 0.0f); }

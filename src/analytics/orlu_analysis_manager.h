// OrluAnalysisManager: the advertising plug-in's analytics dispatcher. It reports ad impressions
// and routes them to the back end chosen by analyticsType; every enabling selects the engine
// back end, so the game always sends through the engine's analytics. A persistent object from
// its creation; a second copy (the menu scene loaded again) removes itself.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/reflect.h"
#include "platform/core/signal.h"

class OrluAnalysisManager : public eng::Component {
    TRACTOR_COMPONENT(OrluAnalysisManager)
public:
    enum class AnalyticsType { ENGINE, FIREBASE, FACEBOOK, NONE };

    static OrluAnalysisManager* Instance;

    /// Not consulted.
    bool isFirstTime = true;
    /// Not consulted.
    bool isFirebaseInitialized = false;
    /// The back end; reset to ENGINE on every enable.
    AnalyticsType analyticsType = AnalyticsType::ENGINE;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    /// The ad impression event "Ads_Analysis", keyed by the application's version text.
    void AdAnalysis(const std::string& adType);
    /// "Mini_Events" with "Events" = eventType, under the same back-end rule.
    void miniEvents(const std::string& eventType);
    /// Time scale 1 while the game is shown, else 0.
    void OnHideGame(bool isGameShown);
    // The other back ends are not linked into this game: these hooks of the plug-in have
    // nothing to start or report.
    void firebaseAnalysis() {}
    void facebookAnalysis() {}
    void InitCallback() {}
    void GameVersion() {}

private:
    /// True when the selected back end is the engine's (logs for NONE).
    bool engineSelected() const;
    eng::Subscription adAnalysis_;  // the ad code's impressions
};

TRACTOR_ENUM(OrluAnalysisManager::AnalyticsType, ENGINE, FIREBASE, FACEBOOK, NONE)

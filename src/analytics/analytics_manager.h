// AnalyticsManager: the plug-in's wider event vocabulary. The game sends its events through
// CustomEventScript and OrluAnalysisManager; this behaviour sends nothing. Its operations stay
// in the reflection table so that authored buttons naming them resolve, and do nothing.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

class AnalyticsManager : public eng::Component {
    TRACTOR_COMPONENT(AnalyticsManager)
public:
    // The values are implicit, from 0 for FREE_COINS to 7 for DOUBLE_COINS. An enumerator inserted
    // in the middle shifts those after it, so anything that stores the numbers would change
    // meaning.
    enum class rewardedstate {
        FREE_COINS,
        EXTRA_LIFE,
        POWER_INCREASE,
        HEALTH_INCREASE,
        UNLOCK_LEVEL,
        NO_VIDEO,
        UNLOCK_PLAYER,
        DOUBLE_COINS
    };
    // A scoped enum does not convert to int by itself, so passing one of these to LevelStatus,
    // which takes plain ints, needs a cast.
    enum class levelState { LEVEL_STARTED, LEVEL_ENDED, HIGH_LEVEL_STARTED, HIGH_LEVEL_ENDED, OTHER_MODES };

    // One pointer shared by all copies of the component.
    static AnalyticsManager* Instance;

    /// Not consulted.
    bool TimeSpentAnalytics = true;

    void onCreate() override;
    void onDestroy() override;

    // From here down the bodies are empty and the parameters unnamed, so argument values have no
    // effect. What callers rely on is the name and the signature.
    void MoreGamesQuit() {}
    void MoreGamesCancel() {}
    void MoreGamesMore() {}
    void PrivacyPolicyConsentYes() {}
    void PrivacyPolicyConsentNo() {}
    void PrivacyPolicyDocumentReading() {}
    void HouseAdsNameEvent(const std::string&) {}
    void HouseAds_SpecificGameEvent_Click(const std::string&, const std::string&) {}
    void otherads(int) {}
    void adsServed(const std::string&) {}
    void currentVersion() {}
    void GameStartStatus() {}
    void InternetConnection(int) {}
    void characterUnlock(int) {}
    void characterDeath(int, int) {}
    void miniEvents(const std::string&, const std::string&) {}
    void userTimeSpent() {}
    void rewarded_watch(int, int, int) {}
    void LevelStatus(int, int) {}
    void rateus() {}
    void moregames() {}
    void AdsLoadStatus(const std::string&) {}
    void InHouseLoadStatus(const std::string&) {}
    void languageSelect(const std::string&) {}
    void inAppPurchaseAnalytics(const std::string&, int) {}
    void AutoFire(const std::string&, int) {}
    void MatchesWon() {}
    void MatchesLoss() {}
    void NeverAskAgainForRemoveAds() {}
    void crossPromotionAnalysis(const std::string&) {}
};

// Keep the names in the order of the declaration above. Code that turns a position in a name list
// into a value by a cast, as the console's level command does for game modes, would otherwise pick
// the wrong enumerator.
TRACTOR_ENUM(AnalyticsManager::rewardedstate, FREE_COINS, EXTRA_LIFE, POWER_INCREASE, HEALTH_INCREASE, UNLOCK_LEVEL,
             NO_VIDEO, UNLOCK_PLAYER, DOUBLE_COINS)
TRACTOR_ENUM(AnalyticsManager::levelState, LEVEL_STARTED, LEVEL_ENDED, HIGH_LEVEL_STARTED, HIGH_LEVEL_ENDED,
             OTHER_MODES)

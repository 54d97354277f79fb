/*
 * Publishes the component's reflection table and maintains its static Instance pointer. The
 * operations registered here have empty bodies in the class, so running one by name changes
 * nothing; what counts is that the name is found. Instance follows the object created last.
 */
#include "analytics/analytics_manager.h"

AnalyticsManager* AnalyticsManager::Instance = nullptr;

void AnalyticsManager::reflect(eng::Reflect<AnalyticsManager>& r) {
    using A = AnalyticsManager;
    r.field("TimeSpentAnalytics", &A::TimeSpentAnalytics);
    // Authored buttons refer to these strings, not to the C++ names. A method can be renamed
    // freely if its string stays, but a changed string no longer matches the buttons that use it.
    r.op("MoreGamesQuit", &A::MoreGamesQuit)
        .op("MoreGamesCancel", &A::MoreGamesCancel)
        .op("MoreGamesMore", &A::MoreGamesMore)
        .op("PrivacyPolicyConsentYes", &A::PrivacyPolicyConsentYes)
        .op("PrivacyPolicyConsentNo", &A::PrivacyPolicyConsentNo)
        .op("PrivacyPolicyDocumentReading", &A::PrivacyPolicyDocumentReading)
        .op("HouseAdsNameEvent", &A::HouseAdsNameEvent)
        .op("HouseAds_SpecificGameEvent_Click", &A::HouseAds_SpecificGameEvent_Click)
        .op("otherads", &A::otherads)
        .op("adsServed", &A::adsServed)
        .op("currentVersion", &A::currentVersion)
        .op("GameStartStatus", &A::GameStartStatus)
        .op("InternetConnection", &A::InternetConnection)
        .op("characterUnlock", &A::characterUnlock)
        .op("characterDeath", &A::characterDeath)
        .op("miniEvents", &A::miniEvents)
        .op("userTimeSpent", &A::userTimeSpent)
        .op("rewarded_watch", &A::rewarded_watch)
        .op("LevelStatus", &A::LevelStatus)
        .op("rateus", &A::rateus)
        .op("moregames", &A::moregames)
        .op("AdsLoadStatus", &A::AdsLoadStatus)
        .op("InHouseLoadStatus", &A::InHouseLoadStatus)
        .op("languageSelect", &A::languageSelect)
        .op("inAppPurchaseAnalytics", &A::inAppPurchaseAnalytics)
        .op("AutoFire", &A::AutoFire)
        .op("MatchesWon", &A::MatchesWon)
        .op("MatchesLoss", &A::MatchesLoss)
        .op("NeverAskAgainForRemoveAds", &A::NeverAskAgainForRemoveAds)
        .op("crossPromotionAnalysis", &A::crossPromotionAnalysis);
}
TRACTOR_REGISTER(AnalyticsManager);

void AnalyticsManager::onCreate() { Instance = this; }

// With A created and then B, Instance is B: destroying A leaves it alone, destroying B sets it to
// null.
void AnalyticsManager::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

// UsageDataConsent: the player's answer to the privacy pop-up's question whether the game may
// send anonymous usage data to the studio. Kept in the settings store under "AnalyticsConsent"
// (1 agreed, 0 refused; missing while the player has not answered) and handed to the engine's
// analytics, which uploads nothing before an agreement and deletes its queue on a refusal.
#pragma once

#include "platform/analytics/analytics.h"

class UsageDataConsent {
public:
    static constexpr const char* kKey = "AnalyticsConsent";

    /// The answer the settings store holds.
    static eng::AnalyticsConsent recorded();
    static bool answered() { return recorded() != eng::AnalyticsConsent::Unknown; }
    /// Saves the answer and applies it at once.
    static void record(bool agreed);
    /// Hands the recorded answer to the analytics (start-up, once the store is loaded).
    static void apply();
};

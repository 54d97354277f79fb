/*
 * Keeps the player's consent in the settings; record saves it and then calls apply, which reads it
 * back through recorded.
 */
#include "analytics/usage_data_consent.h"

#include "platform/core/settings.h"

eng::AnalyticsConsent UsageDataConsent::recorded() {
    if (!eng::settings().hasKey(kKey)) return eng::AnalyticsConsent::Unknown;
    // Any stored value other than 1 counts as a refusal.
    return eng::settings().getInt(kKey) == 1 ? eng::AnalyticsConsent::Granted : eng::AnalyticsConsent::Refused;
}

void UsageDataConsent::record(bool agreed) {
    eng::settings().setInt(kKey, agreed ? 1 : 0);
    eng::settings().save();
    apply();
}

void UsageDataConsent::apply() { eng::analytics().setConsent(recorded()); }

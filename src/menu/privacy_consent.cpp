/*
 * Hands the player's answer to UsageDataConsent and then reads the recorded value back for the
 * status line. The text therefore reflects what is on record and not which button was pressed, and
 * onEnable can use the same path to show an earlier answer.
 */
#include "menu/privacy_consent.h"

#include "analytics/usage_data_consent.h"
#include "platform/ui/text.h"

void PrivacyConsent::reflect(eng::Reflect<PrivacyConsent>& r) {
    r.field("statusText", &PrivacyConsent::statusText);
    r.op("Agree", &PrivacyConsent::Agree).op("Refuse", &PrivacyConsent::Refuse);
}
TRACTOR_REGISTER(PrivacyConsent);

void PrivacyConsent::onEnable() { showStatus(); }

void PrivacyConsent::Agree() {
    UsageDataConsent::record(true);
    showStatus();
}

void PrivacyConsent::Refuse() {
    UsageDataConsent::record(false);
    showStatus();
}

void PrivacyConsent::showStatus() {
    if (!statusText) return;
    switch (UsageDataConsent::recorded()) {
        case eng::AnalyticsConsent::Granted:
            statusText->text = "You share usage data. You can stop at any time.";
            break;
        case eng::AnalyticsConsent::Refused:
            statusText->text = "You do not share usage data.";
            break;
        case eng::AnalyticsConsent::Unknown:
            // Written explicitly so that text already in the label does not pass for an answer.
            statusText->text = "";
            break;
    }
}

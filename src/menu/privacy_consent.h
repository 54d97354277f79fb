// PrivacyConsent: the privacy pop-up's question whether the game may send anonymous usage data
// (levels played, settings chosen, ads shown) to the studio. AGREE and NO THANKS record the
// answer (UsageDataConsent); the status line says what the player chose before. The main menu
// opens the pop-up by itself while the question is unanswered; closing it without an answer
// leaves it to be asked the next time the menu opens, and nothing is sent meanwhile.
#pragma once

#include "platform/core/reflect.h"

namespace eng {
class Text;
}

class PrivacyConsent : public eng::Component {
    TRACTOR_COMPONENT(PrivacyConsent)
public:
    /// The line that says what the player chose (may be empty).
    eng::Text* statusText = nullptr;

    void onEnable() override;
    void Agree();
    void Refuse();

private:
    void showStatus();
};

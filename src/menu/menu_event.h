// Sends one analytics custom event through the engine-analytics helper when it is there (a
// level started on its own has none; the event is then skipped).
#pragma once

#include <string>

#include "analytics/custom_event_script.h"

inline void sendMenuEvent(const std::string& name, const eng::AnalyticsParams& params = {}) {
    if (CustomEventScript::instance) CustomEventScript::instance->AddCustomEvent(name, params);
}

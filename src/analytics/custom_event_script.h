// CustomEventScript: the engine-analytics helper through which the menus and the level screens
// send their usage events. A persistent behaviour reached through its single instance; callers
// that may run without it (a level started on its own) test the instance first:
//
//     if (CustomEventScript::instance) CustomEventScript::instance->AddCustomEvent("PauseResume", {});
//
// A second copy (the menu scene loaded again) removes itself, so one sender lives for the run.
#pragma once

#include <string>

#include "platform/analytics/analytics.h"
#include "platform/core/component.h"

class CustomEventScript : public eng::Component {
    TRACTOR_COMPONENT(CustomEventScript)
public:
    static CustomEventScript* instance;

    void onCreate() override;
    void onFirstFrame() override;
    void onDestroy() override;

    /// Sends the engine analytics custom event `EventName` with `dictionary`; the engine's
    /// result is ignored.
    void AddCustomEvent(const std::string& EventName, const eng::AnalyticsParams& dictionary);

private:
    bool duplicate_ = false;
};

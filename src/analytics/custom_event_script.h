// CustomEventScript: the engine-analytics helper through which the menus and the level screens
// send their usage events. A persistent behaviour reached through its single instance; callers
// that may run without it (a level started on its own) test the instance first:
//
//     if (CustomEventScript::instance) CustomEventScript::instance->AddCustomEvent("PauseResume", {});
//
// A second copy (the menu scene loaded again) removes itself, so one sender lives for the run.
//
// The first copy also tells the engine's analytics where the studio's collector is:
// `collectorUrl`, or $TRACTOR_ANALYTICS_URL when set; none means the events stay in the file.
// It asks for an upload when the application is paused (sent to the background).
#pragma once

#include <string>

#include "platform/analytics/analytics.h"
#include "platform/core/component.h"

class CustomEventScript : public eng::Component {
    TRACTOR_COMPONENT(CustomEventScript)
public:
    static CustomEventScript* instance;

    /// The collector's address (https; plain http only to this machine); empty for none.
    std::string collectorUrl;

    void onCreate() override;
    void onFirstFrame() override;
    void onDestroy() override;
    void onApplicationPause(bool paused) override;

    /// Sends the engine analytics custom event `EventName` with `dictionary`; the engine's
    /// result is ignored.
    void AddCustomEvent(const std::string& EventName, const eng::AnalyticsParams& dictionary);

private:
    bool duplicate_ = false;
};

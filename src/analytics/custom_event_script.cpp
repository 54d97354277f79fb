/*
 * Passes named events to the engine's analytics from a single surviving component. onCreate picks
 * the survivor and sets the collector, onFirstFrame makes its object persistent, and a pause asks
 * for an upload. A later copy marks itself duplicate_ before asking to be destroyed, so the hooks
 * that may still reach it do nothing.
 */
#include "analytics/custom_event_script.h"

#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"

CustomEventScript* CustomEventScript::instance = nullptr;

void CustomEventScript::reflect(eng::Reflect<CustomEventScript>& r) {
    r.field("collectorUrl", &CustomEventScript::collectorUrl);
    r.op("AddCustomEvent", &CustomEventScript::AddCustomEvent);
}
TRACTOR_REGISTER(CustomEventScript);

void CustomEventScript::onCreate() {
    if (instance && instance != this) {
        duplicate_ = true;
        eng::engine().destroy(this);
        return;
    }
    instance = this;
    const char* url = std::getenv("TRACTOR_ANALYTICS_URL");
    // An empty variable counts as unset, and collectorUrl is used then.
    eng::analytics().setCollector(url && *url ? url : collectorUrl);
}

void CustomEventScript::onFirstFrame() {
    if (!duplicate_) object().makePersistent();
}

void CustomEventScript::onDestroy() {
    if (instance == this) instance = nullptr;
}

void CustomEventScript::onApplicationPause(bool paused) {
    if (paused && !duplicate_) eng::analytics().uploadNow();
}

void CustomEventScript::AddCustomEvent(const std::string& EventName, const eng::AnalyticsParams& dictionary) {
    eng::analytics().customEvent(EventName, dictionary);
}

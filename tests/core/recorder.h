// A behaviour that writes every hook it gets into one shared trace, for lifecycle tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/reflect.h"

class Recorder : public eng::Component {
    TRACTOR_COMPONENT(Recorder)
public:
    std::string label = "?";
    eng::SceneObject* other = nullptr;  ///< a reference to check remapping and loading
    int count = 0;

    static std::vector<std::string>& trace();
    /// Optional test actions run inside a hook, keyed by "label.hook".
    static std::function<void(Recorder&, const std::string& hook)>& action();

    void onCreate() override { note("onCreate"); }
    void onEnable() override { note("onEnable"); }
    void onDisable() override { note("onDisable"); }
    void onFirstFrame() override { note("onFirstFrame"); }
    void onFrame() override { note("onFrame"); }
    void afterFrame() override { note("afterFrame"); }
    void onPhysicsStep() override { note("onPhysicsStep"); }
    void onDestroy() override { note("onDestroy"); }
    void Ping() { note("Ping"); }
    void Add(int n) { count += n; }

private:
    void note(const std::string& hook);
};

// PluginReferencesScript: the templates of the placement controller and of the dispatcher
// object, for the plug-in's test screen.
#pragma once

#include "platform/core/reflect.h"

class PluginReferencesScript : public eng::Component {
    TRACTOR_COMPONENT(PluginReferencesScript)
public:
    static PluginReferencesScript* Instance;
    eng::Template adControllerTemplate;
    eng::Template dispatcherTemplate;
    bool threshholdTime = false;

    void onCreate() override { Instance = this; }
    void onDestroy() override {
        if (Instance == this) Instance = nullptr;
    }
};

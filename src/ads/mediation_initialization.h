// MediationInitialization: starts the ad SDK once the probe found the network, and lets the
// adapter load its ads once a mediation adapter reports ready.
#pragma once

#include "platform/ads/ad_types.h"
#include "platform/core/reflect.h"

class MediationInitialization : public eng::Component {
    TRACTOR_COMPONENT(MediationInitialization)
public:
    static MediationInitialization* Instance;

    bool shouldInitializeMediation = true;
    bool isMediationInitialized = false;
    eng::SceneObject* adController = nullptr;

    void onCreate() override;
    void onDestroy() override;

    void InitializeAdmobMediation();
    void initializeAdController() {}

private:
    /// Main thread: the SDK's report, walked after the SDK thread posted it.
    void initialized(const eng::ads::InitializationStatus& status);
};

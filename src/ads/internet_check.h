// InternetCheck: the one-time connectivity probe of the advertising object. A web GET to a
// well-known page (the address is a setting) runs off the main thread with a total time-out of
// maxInternetCheckTimer seconds; a timed routine polls it once a frame, so the menu keeps
// drawing meanwhile. Online starts the ad SDK, once per process. The address "off" sends no
// request and counts as offline (the tests run so: they never reach another host).
#pragma once

#include <memory>
#include <string>

#include "platform/core/env_setting.h"
#include "platform/core/reflect.h"
#include "platform/net/http_get.h"

class InternetCheck : public eng::Component {
    TRACTOR_COMPONENT(InternetCheck)
public:
    static InternetCheck* Instance;

    int maxInternetCheckTimer = 6;
    bool isInternetAvailable = false;
    bool initializeMediation = false;
    bool initializeAdController = false;
    static constexpr const char* kOff = "off";
    /// The page the probe asks for (http or https), or kOff; $TRACTOR_PROBE_URL overrides the
    /// default.
    std::string probeUrl = eng::envSetting("TRACTOR_PROBE_URL", "https://example.com/");

    void onCreate() override;
    void onDestroy() override;

    /// Probes again (one probe at a time: a call while one runs is folded into it).
    void CheckInternetAvailablity();
    eng::Routine CheckForInternetAvailability();
    /// A probe is in flight.
    bool probing() const { return probe_ != nullptr; }

private:
    std::unique_ptr<eng::HttpGet> probe_;
};

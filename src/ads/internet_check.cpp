/*
 * Probes for a connection on creation and on request, then starts the matching part of the ad
 * set-up and reports the result. probe_ is both the request and the busy mark: while it is set,
 * further calls return at once. The set-up is done by a MediationInitialization looked up on the
 * same object, and is skipped if there is none.
 */
#include "ads/internet_check.h"

#include "ads/ad_constants.h"
#include "ads/mediation_initialization.h"
#include "platform/analytics/analytics.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/os/app_version.h"

InternetCheck* InternetCheck::Instance = nullptr;

void InternetCheck::reflect(eng::Reflect<InternetCheck>& r) {
    r.field("maxInternetCheckTimer", &InternetCheck::maxInternetCheckTimer)
        .field("isInternetAvailable", &InternetCheck::isInternetAvailable)
        .field("initializeMediation", &InternetCheck::initializeMediation)
        .field("initializeAdController", &InternetCheck::initializeAdController)
        .field("probeUrl", &InternetCheck::probeUrl);
    r.op("CheckInternetAvailablity", &InternetCheck::CheckInternetAvailablity);
}
TRACTOR_REGISTER(InternetCheck);

void InternetCheck::onCreate() {
    Instance = this;
    eng::Time::setTimeScale(1.0f);
    CheckInternetAvailablity();
}

void InternetCheck::onDestroy() {
    if (Instance == this) Instance = nullptr;
    probe_.reset();  // cancels a request in flight and joins its thread
}

void InternetCheck::CheckInternetAvailablity() {
    if (probe_) return;
    startRoutine(CheckForInternetAvailability());
}

eng::Routine InternetCheck::CheckForInternetAvailability() {
    // Repeats the caller's check because this routine is public and can be started directly; a
    // second request would replace the one being polled.
    if (probe_) co_return;
    eng::HttpResult result;
    // Leaves result as constructed, which counts as offline below.
    if (probeUrl == kOff) {
        eng::logInfo("Connectivity probe off: no request sent");
    } else {
        probe_ = std::make_unique<eng::HttpGet>(probeUrl, static_cast<double>(maxInternetCheckTimer));
        while (!probe_->finished()) co_await eng::nextFrame();
        // The result is copied out before the reset destroys the request that produced it. The
        // reset also lets the next probe start.
        result = *probe_->poll();
        probe_.reset();
    }
    if (!result.ok) {
        eng::logInfo("------No Internet------");
        if (probeUrl != kOff)  // off says so on the line before
            eng::logInfo("The connectivity probe of " + eng::printable(probeUrl) +
                         " failed: " + eng::printable(result.error));
        isInternetAvailable = false;
        // Each branch has its own latch, so an offline probe followed by an online one runs both
        // set-ups, once each. The latch is set even when no MediationInitialization is found.
        if (!initializeAdController) {
            if (MediationInitialization* m = object().get<MediationInitialization>()) m->initializeAdController();
            initializeAdController = true;
        }
    } else {
        isInternetAvailable = true;
        eng::logInfo("------Internet Available------");
        if (!initializeMediation) {
            initializeMediation = true;
            if (MediationInitialization* m = object().get<MediationInitialization>()) m->InitializeAdmobMediation();
        }
    }
    AdConstants::shouldShowRateMenu = isInternetAvailable;
    // Sent after each completed probe, with the app version as the key and the result as its
    // value.
    eng::analytics().customEvent("Ads_Analysis",
                                 {{eng::applicationVersion(), isInternetAvailable ? "Net_True" : "Net_False"}});
}

/*
 * Starts advertising by one of two routes. When shouldInitializeMediation is off,
 * InitializeAdmobMediation lets the AdmobAdListener on the same object load its ads straight away.
 * Otherwise it starts the installed ad network, whose report is posted through the dispatcher to
 * initialized(), and that loads the ads once an adapter is Ready. The static Instance joins the
 * two halves: the report goes to whichever component is registered when the posted task runs.
 */
#include "ads/mediation_initialization.h"

#include "ads/admob_ad_listener.h"
#include "platform/ads/ad_sdk.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_dispatcher.h"
#include "platform/core/scene_object.h"

MediationInitialization* MediationInitialization::Instance = nullptr;

void MediationInitialization::reflect(eng::Reflect<MediationInitialization>& r) {
    r.field("shouldInitializeMediation", &MediationInitialization::shouldInitializeMediation)
        .field("isMediationInitialized", &MediationInitialization::isMediationInitialized)
        .field("adController", &MediationInitialization::adController);
    r.op("InitializeAdmobMediation", &MediationInitialization::InitializeAdmobMediation)
        .op("initializeAdController", &MediationInitialization::initializeAdController);
}
TRACTOR_REGISTER(MediationInitialization);

void MediationInitialization::onCreate() {
    // The newest copy takes over Instance unconditionally; an earlier one is not destroyed here.
    Instance = this;
    object().makePersistent();
}

void MediationInitialization::onDestroy() {
    // The test keeps an older copy, destroyed late, from clearing the pointer of the copy that
    // replaced it.
    if (Instance == this) Instance = nullptr;
}

void MediationInitialization::InitializeAdmobMediation() {
    eng::logInfo("------Initializing Admob------");
    AdmobAdListener* adapter = object().get<AdmobAdListener>();
    // This route leaves isMediationInitialized as it is, since no adapter has reported.
    if (!shouldInitializeMediation) {
        if (adapter) adapter->loadAds();
        eng::logInfo("------Admob Initialized Successful------");
        return;
    }
    eng::ads::AdNetwork* net = eng::ads::network();
    if (!net) {
        eng::logWarning("MediationInitialization: no ad network is installed; no ads load");
        return;
    }
    net->initialize([](const eng::ads::InitializationStatus& status) {
        // The task holds its own copy of status, because the reference is only good during the
        // callback. It captures no this, so a component destroyed in the meantime is caught by the
        // null test on Instance.
        eng::dispatcher().post([status] {
            if (Instance) Instance->initialized(status);
        });
    });
}

void MediationInitialization::initialized(const eng::ads::InitializationStatus& status) {
    for (const auto& [name, state] : status.adapters) {
        if (state == eng::ads::AdapterState::NotReady) {
            eng::logInfo("Adapter: " + name + " not ready.");
        } else if (state == eng::ads::AdapterState::Ready) {
            eng::logInfo("Adapter: " + name + "  ready.");
            isMediationInitialized = true;
        }
        // Why, in the adapter's words: a broken catalogue of the house network says what is wrong.
        if (auto d = status.descriptions.find(name); d != status.descriptions.end())
            eng::logWarning("Adapter: " + name + ": " + eng::printable(d->second));
    }
    // One Ready adapter is enough: with one NotReady and one Ready the ads load, once, after the
    // whole list is logged. With none ready and the flag still false, nothing loads.
    if (!isMediationInitialized) return;
    if (AdmobAdListener* adapter = object().get<AdmobAdListener>()) adapter->loadAds();
    eng::logInfo("------Admob Initialized Successful------");
}

#include "platform/ads/ad_sdk.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/main_thread_dispatcher.h"
#include "platform/render/graphics.h"
#include "platform/ui/ui_system.h"

namespace eng::ads {

namespace {
std::unique_ptr<AdNetwork>& installed() {
    // A network's threads post to the dispatcher until the network is shut down, so the
    // dispatcher is made first: statics go in the reverse order of their making, and a network
    // still installed when the process ends is shut down while the dispatcher exists.
    static MainThreadDispatcher& posts = dispatcher();
    static std::unique_ptr<AdNetwork> n;
    (void)posts;
    return n;
}
}  // namespace

std::string AdError::fullText() const {
    return "Code: " + std::to_string(code) + ", Message: " + message + ", Response info: " + responseInfo;
}

// The network's own test units: zero publisher, one unit per kind.
std::string AdNetwork::testUnitId(FullScreenKind kind) const {
    return kind == FullScreenKind::Rewarded ? "ca-app-pub-0000000000000000/0000000003"
                                            : "ca-app-pub-0000000000000000/0000000002";
}
std::string AdNetwork::testBannerUnitId() const { return "ca-app-pub-0000000000000000/0000000001"; }

AdNetwork* network() { return installed().get(); }

void setNetwork(std::unique_ptr<AdNetwork> n) {
    if (installed()) installed()->shutdown();
    installed() = std::move(n);
    if (!installed()) return;
    static const bool hooked = [] {
        // The UI joins the frame before the network, whose drawing makes canvases mid-frame.
        ui().installHooks();
        hookDispatcher();  // events the network posts are drained every frame, before it draws
        engine().hooks.frameStart.push_back([] {
            if (AdNetwork* net = network()) net->frame();
        });
        return true;
    }();
    (void)hooked;
}

float screenDpi() {
    const float shortSide = static_cast<float>(std::min(graphics().screenWidth(), graphics().screenHeight()));
    return 160.0f * shortSide / 720.0f;
}

int densityFactor(float dpi) {
    const int f = static_cast<int>(std::nearbyint(dpi / 160.0f));  // default rounding: halves to even
    return std::max(1, f);
}

void sizeInPixels(AdSize size, float screenW, float screenH, float dpi, float* w, float* h) {
    const float k = static_cast<float>(densityFactor(dpi));
    if (size.isSmart()) {
        const float heightUnits = screenH / k;
        *w = screenW;
        *h = k * (heightUnits < 400.0f ? 32.0f : heightUnits < 720.0f ? 50.0f : 90.0f);
        return;
    }
    *w = k * static_cast<float>(size.width);
    *h = k * static_cast<float>(size.height);
}

}  // namespace eng::ads

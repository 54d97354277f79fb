// The ad SDK interface, shaped like a mobile advertising SDK: initialise once, then banner
// views (with a position and a size) and full-screen interstitial and rewarded ads that are
// loaded, shown and destroyed.
//
// Events come from the SDK's own worker threads, never from the main thread's call that caused
// them. A handler must therefore do no game work itself: it posts to the MainThreadDispatcher.
// The handlers of an ad are given when it is created and never change, so a worker thread
// never reads a handler while the main thread writes it. After destroy() no further event of
// that ad is raised (an event already on its way may still arrive: handlers compare the ad
// against the one they currently own).
//
// The network behind the interface is chosen at start-up (AdNetworkSetup): the desktop house
// network, which really loads and draws ads, or the scripted test network.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ads/ad_types.h"

namespace eng::ads {

/// Handlers of a banner view; any may be empty.
struct BannerEvents {
    std::function<void()> loaded;
    std::function<void(const AdError&)> failedToLoad;
    std::function<void()> opening;  ///< the player tapped the banner
    std::function<void()> closed;   ///< the player came back from what the tap opened
    std::function<void()> impression;
};

/// Handlers of an interstitial or a rewarded ad; any may be empty.
struct FullScreenEvents {
    std::function<void()> loaded;
    std::function<void(const AdError&)> failedToLoad;
    std::function<void()> opening;
    std::function<void(const AdError&)> failedToShow;
    std::function<void()> impression;
    std::function<void(const Reward&)> userEarnedReward;  ///< rewarded ads only
    std::function<void()> closed;
};

/// A new banner view is visible: it appears once its ad has loaded, unless hidden first.
class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void setPosition(AdPosition position) = 0;
    virtual void destroy() = 0;
    /// The view's size on the current screen, in pixels.
    virtual float widthInPixels() const = 0;
    virtual float heightInPixels() const = 0;
};

/// A static or video interstitial, or a rewarded ad: one showing per load.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
};

enum class FullScreenKind { StaticInterstitial, VideoInterstitial, Rewarded };

class AdNetwork {
public:
    virtual ~AdNetwork() = default;
    /// Starts the SDK; `done` runs once, on an SDK thread, with the adapters' states.
    virtual void initialize(std::function<void(const InitializationStatus&)> done) = 0;
    virtual std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size, AdPosition position,
                                                     BannerEvents events) = 0;
    /// Interstitials are static or video by their unit; the game says which it asked for.
    virtual std::shared_ptr<FullScreenAd> createFullScreen(FullScreenKind kind, const std::string& unitId,
                                                           FullScreenEvents events) = 0;
    /// The network's own test unit of each kind, used in test mode.
    virtual std::string testUnitId(FullScreenKind kind) const;
    virtual std::string testBannerUnitId() const;
    /// Main-thread work once a frame (drawing, input of what is on screen).
    virtual void frame() {}
    /// Stops the network's threads; no event is raised afterwards.
    virtual void shutdown() {}
};

/// The installed network, or null before AdNetworkSetup (or a test) installs one.
AdNetwork* network();
/// Installs `n` (shutting down and dropping the previous one) and hooks its frame() into the
/// engine's frame. Null only drops the installed one: the game does it before it exits, so no
/// thread of the network runs while the process takes itself down.
void setNetwork(std::unique_ptr<AdNetwork> n);

/// Dots per inch of the screen as the ad layer sizes banners: a desktop window's shorter side
/// counts as 720 units, as a tablet's would (1280 x 720 is 160 dpi, 1920 x 1080 is 240), so a
/// banner takes the same share of the window at every size.
float screenDpi();
/// Pixels per density-independent unit: dpi / 160 rounded to the nearest integer, halves to
/// even, at least 1.
int densityFactor(float dpi);
/// The banner size in pixels on a screen of `screenW` x `screenH` pixels and `dpi`.
void sizeInPixels(AdSize size, float screenW, float screenH, float dpi, float* w, float* h);

}  // namespace eng::ads

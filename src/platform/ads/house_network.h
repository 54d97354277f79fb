// HouseNetwork: the desktop ad network that really runs. It serves our own creatives (the
// catalogue in content/ads/, and an ad server's answer when an address is set), loads them on
// a worker thread after a realistic delay, fills only part of the requests and fails some,
// and draws what it shows through HouseAdScreen: banners in their positions, full-screen
// interstitials with a countdown before they can be closed, videos with a progress bar and
// rewarded ads that pay only once they have played their whole length.
//
// Threads: the game calls it on the main thread; every event is raised on the worker thread.
// Latencies run on the engine's real time (they do not stop at time scale 0).
// Ad state shared by both is guarded by one mutex, never held while an event handler runs.
// While a full-screen ad is on screen it holds the game (holdGame): game time stops, the
// game is silent and its input goes to the ad screen alone, until the ad closes.
// Problems with the catalogue or the ad server go with the adapter's state at initialisation
// (the start-up logs them, ready or not), and shutdown() cancels a server request in flight, so
// it never waits on the network.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include "platform/ads/ad_sdk.h"
#include "platform/ads/house_creatives.h"

namespace eng::ads {

struct HouseSettings {
    float fillRate = 0.9f;         ///< share of loads that get a creative (the rest: "No fill")
    float loadFailureRate = 0.0f;  ///< share of loads that fail as a network error
    float showFailureRate = 0.0f;  ///< share of shows that fail to present
    float minLatency = 0.3f;       ///< seconds a load takes, drawn between the two
    float maxLatency = 1.2f;
    std::filesystem::path catalogue;  ///< the local creatives file
    std::string serverUrl;            ///< http(s) address of an ad server; empty for none
    float serverTimeout = 5.0f;       ///< seconds for the whole server request, 1 to 30
    float closeAfter = 5.0f;          ///< seconds before a static interstitial can be closed
    float skipAfter = 5.0f;           ///< seconds before a video interstitial can be skipped
    uint32_t seed = 0;                ///< of the fill and latency draws; 0: from the engine's random source
};

class HouseAdScreen;

class HouseNetwork : public AdNetwork {
public:
    static constexpr float kMinServerTimeout = 1.0f, kMaxServerTimeout = 30.0f;

    explicit HouseNetwork(HouseSettings settings);
    ~HouseNetwork() override;

    void initialize(std::function<void(const InitializationStatus&)> done) override;
    std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size, AdPosition position,
                                             BannerEvents events) override;
    std::shared_ptr<FullScreenAd> createFullScreen(FullScreenKind kind, const std::string& unitId,
                                                   FullScreenEvents events) override;
    void frame() override;
    void shutdown() override;

    /// Opens a creative's store address when the player taps it (set by whoever installs the
    /// network; empty: nothing opens).
    std::function<void(const std::string&)> openLink;

    // What is on screen, for HouseAdScreen (main thread).
    struct BannerState {
        const void* id = nullptr;
        Creative creative;
        AdSize size;
        AdPosition position = AdPosition::Top;
    };
    struct FullScreenState {
        const void* id = nullptr;
        FullScreenKind kind = FullScreenKind::StaticInterstitial;
        Creative creative;
        double shownAt = 0.0;   ///< engine real time
        bool rewarded = false;  ///< the reward was paid
    };
    std::vector<BannerState> visibleBanners();
    std::optional<FullScreenState> onScreen();
    /// The player closed the full-screen ad / tapped its button / tapped a banner.
    void closeFullScreen();
    void tapFullScreen();
    void tapBanner(const void* id);
    /// Seconds until the ad on screen can be closed (0: now), and its playing progress 0..1.
    float closeIn(const FullScreenState& s) const;
    float progress(const FullScreenState& s) const;

    class Banner;
    class FullScreen;

private:
    /// Main thread: runs `task` on the worker once `seconds` of the engine's real time have
    /// passed (0: at once). Delays follow the engine's clock, so a headless run or a test sees
    /// ads load at the same moments every time; the work itself is the worker's.
    void later(double seconds, std::function<void()> task);
    void toWorker(std::function<void()> task);
    void workerLoop();
    /// Worker thread: the creatives to serve (server first, then the local file), read once.
    const std::vector<Creative>& creatives();
    /// Worker thread: a creative for `format`, or none (no fill).
    std::optional<Creative> pick(const std::string& format, AdError* error);
    double latency();
    bool chance(float rate);

    HouseSettings settings_;
    std::mutex mutex_;  // guards the views' state and the task queue
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::multimap<double, std::function<void()>> delayed_;  // main thread: by engine real time
    bool stopping_ = false;
    std::atomic<bool> cancel_{false};  // set at shutdown: the server request in flight ends
    std::thread worker_;

    // worker thread only
    std::mt19937 rng_;
    bool catalogueRead_ = false;
    std::vector<Creative> creatives_;
    std::string catalogueProblems_;

    // guarded by mutex_
    std::vector<std::weak_ptr<Banner>> banners_;
    std::shared_ptr<FullScreen> presented_;
    HouseAdScreen* screen_ = nullptr;  // main thread
    bool holding_ = false;             // main thread: a full-screen ad holds the game
    friend class HouseAdScreen;
};

}  // namespace eng::ads

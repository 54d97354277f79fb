// TestNetwork: a scripted ad network for tests. Nothing happens by itself unless asked: loads
// are answered (filled or not) by `autoFill`, and a test raises any event of any ad, in any
// order, from other threads (onThread, or its own), including events of an ad already
// destroyed. Every ad the game created stays reachable, in creation order.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ads/ad_sdk.h"

namespace eng::ads {

class TestFullScreenAd : public FullScreenAd {
public:
    TestFullScreenAd(FullScreenKind kind, std::string unitId, FullScreenEvents events, class TestNetwork& net)
        : kind(kind), unitId(std::move(unitId)), events_(std::move(events)), net_(net) {}
    void loadAd(const AdRequest& request) override;
    bool isLoaded() const override { return loaded_; }
    void show() override;
    void destroy() override { destroyed = true; }

    // Events, raised on the calling thread. Loaded and failed-to-load change isLoaded().
    void raiseLoaded();
    void raiseFailedToLoad(const std::string& message = "No fill");
    void raiseOpening();
    void raiseFailedToShow(const std::string& message = "Ad failed to show");
    void raiseImpression();
    void raiseReward();
    void raiseClosed();

    const FullScreenKind kind;
    const std::string unitId;
    std::atomic<int> loads{0};
    std::atomic<int> shows{0};
    std::atomic<bool> destroyed{false};

private:
    FullScreenEvents events_;
    std::atomic<bool> loaded_{false};
    class TestNetwork& net_;
};

class TestBannerView : public BannerView {
public:
    TestBannerView(std::string unitId, AdSize size, AdPosition position, BannerEvents events)
        : unitId(std::move(unitId)), size(size), position(position), events_(std::move(events)) {}
    void loadAd(const AdRequest&) override { ++loads; }
    void show() override { shown = true; }
    void hide() override { shown = false; }
    void setPosition(AdPosition p) override { position = p; }
    void destroy() override { destroyed = true; }
    float widthInPixels() const override;
    float heightInPixels() const override;

    void raiseLoaded() {
        if (events_.loaded) events_.loaded();
    }
    void raiseOpening() {
        if (events_.opening) events_.opening();
    }
    void raiseClosed() {
        if (events_.closed) events_.closed();
    }

    const std::string unitId;
    const AdSize size;
    std::atomic<AdPosition> position;
    std::atomic<bool> shown{true};  // as with a real SDK, a new view shows once loaded
    std::atomic<int> loads{0};
    std::atomic<bool> destroyed{false};

private:
    BannerEvents events_;
};

class TestNetwork : public AdNetwork {
public:
    ~TestNetwork() override { settle(); }
    void initialize(std::function<void(const InitializationStatus&)> done) override;
    std::shared_ptr<BannerView> createBanner(const std::string& unitId, AdSize size, AdPosition position,
                                             BannerEvents events) override;
    std::shared_ptr<FullScreenAd> createFullScreen(FullScreenKind kind, const std::string& unitId,
                                                   FullScreenEvents events) override;
    void shutdown() override { settle(); }

    /// How loads are answered: Fill raises loaded, NoFill raises failed-to-load (both from a
    /// worker thread), Manual leaves it to the test.
    enum class Fill { Fill, NoFill, Manual };
    std::atomic<Fill> autoFill{Fill::Fill};
    /// What initialize() reports.
    InitializationStatus status{{{"HouseAdapter", AdapterState::Ready}}, {}};

    /// Runs `fn` on a new thread; settle() waits for it.
    void onThread(std::function<void()> fn);
    /// Waits for every thread started by onThread and by automatic answers.
    void settle();

    /// The ads created so far of one kind, oldest first, and the newest (null when none).
    std::vector<std::shared_ptr<TestFullScreenAd>> ads(FullScreenKind kind);
    std::shared_ptr<TestFullScreenAd> last(FullScreenKind kind);
    std::vector<std::shared_ptr<TestBannerView>> banners();

private:
    std::mutex mutex_;
    std::vector<std::thread> threads_;
    std::vector<std::shared_ptr<TestFullScreenAd>> ads_;
    std::vector<std::shared_ptr<TestBannerView>> banners_;
};

}  // namespace eng::ads

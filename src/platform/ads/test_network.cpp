/*
 * Answers ad requests from test code by counting calls and handing scripted callbacks to worker
 * threads. The network keeps a shared pointer to the banners and full-screen ads it creates, so a
 * callback queued by loadAd() can hold a plain pointer to its ad. One mutex guards the thread list
 * and both ad lists; callbacks run without it, which lets them call back into the network.
 * settle() joins what onThread() started, and the destructor calls it before the lists go.
 */
#include "platform/ads/test_network.h"

#include "platform/render/graphics.h"

namespace eng::ads {

void TestFullScreenAd::loadAd(const AdRequest&) {
    ++loads;
    // Read once per request: changing autoFill afterwards does not alter an answer already queued.
    switch (net_.autoFill.load()) {
        case TestNetwork::Fill::Fill:
            net_.onThread([this] { raiseLoaded(); });
            break;
        case TestNetwork::Fill::NoFill:
            net_.onThread([this] { raiseFailedToLoad(); });
            break;
        case TestNetwork::Fill::Manual:
            break;
    }
}

void TestFullScreenAd::show() {
    ++shows;
    loaded_ = false;  // one showing per load
}

void TestFullScreenAd::raiseLoaded() {
    // Set before the callback, so a handler that asks isLoaded() sees the new state.
    loaded_ = true;
    if (events_.loaded) events_.loaded();
}
void TestFullScreenAd::raiseFailedToLoad(const std::string& message) {
    loaded_ = false;
    if (events_.failedToLoad) events_.failedToLoad({3, message, "test network, unit " + unitId});
}
void TestFullScreenAd::raiseOpening() {
    if (events_.opening) events_.opening();
}
void TestFullScreenAd::raiseFailedToShow(const std::string& message) {
    if (events_.failedToShow) events_.failedToShow({1, message, "test network, unit " + unitId});
}
void TestFullScreenAd::raiseImpression() {
    if (events_.impression) events_.impression();
}
void TestFullScreenAd::raiseReward() {
    if (events_.userEarnedReward) events_.userEarnedReward(Reward{});
}
void TestFullScreenAd::raiseClosed() {
    if (events_.closed) events_.closed();
}

float TestBannerView::widthInPixels() const {
    float w = 0, h = 0;
    // Worked out afresh on each call, so the result follows a change of screen size or DPI.
    sizeInPixels(size, float(graphics().screenWidth()), float(graphics().screenHeight()), screenDpi(), &w, &h);
    return w;
}
float TestBannerView::heightInPixels() const {
    float w = 0, h = 0;
    sizeInPixels(size, float(graphics().screenWidth()), float(graphics().screenHeight()), screenDpi(), &w, &h);
    return h;
}

void TestNetwork::initialize(std::function<void(const InitializationStatus&)> done) {
    // Copied on the calling thread: a test may change status afterwards without affecting this
    // answer.
    InitializationStatus s = status;
    onThread([done = std::move(done), s] { done(s); });
}

std::shared_ptr<BannerView> TestNetwork::createBanner(const std::string& unitId, AdSize size, AdPosition position,
                                                      BannerEvents events) {
    auto b = std::make_shared<TestBannerView>(unitId, size, position, std::move(events));
    std::lock_guard lock(mutex_);
    banners_.push_back(b);
    return b;
}

std::shared_ptr<FullScreenAd> TestNetwork::createFullScreen(FullScreenKind kind, const std::string& unitId,
                                                            FullScreenEvents events) {
    auto a = std::make_shared<TestFullScreenAd>(kind, unitId, std::move(events), *this);
    std::lock_guard lock(mutex_);
    ads_.push_back(a);
    return a;
}

void TestNetwork::onThread(std::function<void()> fn) {
    std::lock_guard lock(mutex_);
    threads_.emplace_back(std::move(fn));
}

void TestNetwork::settle() {
    for (;;) {
        std::vector<std::thread> batch;
        {
            std::lock_guard lock(mutex_);
            // Taken under the lock but joined outside it, because a running callback may need
            // mutex_ itself. If the callback of initialize() calls loadAd(), the new thread lands
            // in threads_ and is joined in the next round; the loop ends once a round finds
            // nothing.
            batch.swap(threads_);
        }
        if (batch.empty()) return;
        for (std::thread& t : batch) t.join();
    }
}

std::vector<std::shared_ptr<TestFullScreenAd>> TestNetwork::ads(FullScreenKind kind) {
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<TestFullScreenAd>> out;
    for (auto& a : ads_)
        if (a->kind == kind) out.push_back(a);
    return out;
}

std::shared_ptr<TestFullScreenAd> TestNetwork::last(FullScreenKind kind) {
    // ads() takes mutex_ itself, and the mutex is not recursive, so it must not be held here.
    auto all = ads(kind);
    return all.empty() ? nullptr : all.back();
}

std::vector<std::shared_ptr<TestBannerView>> TestNetwork::banners() {
    std::lock_guard lock(mutex_);
    return banners_;
}

}  // namespace eng::ads

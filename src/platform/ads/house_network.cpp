/*
 * Turns load, show, close and tap calls into tasks for one worker thread, which picks the creative
 * and raises the events. A task with a delay waits in delayed_ until frame() hands it to the
 * worker, so loads finish only while frame() keeps being called. A full-screen ad sits in
 * presented_ from a successful show() until closeFullScreen() or destroy() takes it out, and
 * frame() works out the reward and the hold on the game from that one pointer. mutex_ is not
 * recursive: latency(), chance() and pick() lock it themselves and must be called without it.
 */
#include "platform/ads/house_network.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ads/house_ad_screen.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/game_hold.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/net/http_get.h"
#include "platform/render/graphics.h"

namespace eng::ads {

namespace {

// Gives the catalogue's format name for a kind; these strings must match the ones parseCreatives()
// accepts, or nothing would ever fit.
const char* formatOf(FullScreenKind k) {
    switch (k) {
        case FullScreenKind::StaticInterstitial:
            return "static";
        case FullScreenKind::VideoInterstitial:
            return "video";
        case FullScreenKind::Rewarded:
            return "rewarded";
    }
    return "static";
}

}  // namespace

// ---- views ------------------------------------------------------------------------------------

class HouseNetwork::Banner : public BannerView, public std::enable_shared_from_this<Banner> {
public:
    Banner(HouseNetwork& n, std::string unit, AdSize size, AdPosition pos, BannerEvents ev)
        : net(n), unitId(std::move(unit)), size(size), position(pos), events(std::move(ev)) {}

    void loadAd(const AdRequest&) override {
        // The task holds a shared pointer to the view, so the view outlives the delay even if its
        // owner lets go of it.
        auto self = shared_from_this();
        net.later(net.latency(), [self] {
            AdError error;
            auto c = self->net.pick(self->size == AdSize::MediumRectangle() ? "native" : "banner", &error);
            {
                std::lock_guard lock(self->net.mutex_);
                // A view destroyed while its load was pending ends here, without any event.
                if (self->destroyed) return;
                // A failed load clears the flag too, so a banner that was showing an earlier
                // creative leaves the screen.
                self->loaded = c.has_value();
                if (c) self->creative = *c, self->impressed = false;
            }
            // The lock is released by now, so a handler may call show(), hide() or destroy(),
            // which take it. The loaded event comes before the impression.
            if (c && self->events.loaded) self->events.loaded();
            if (!c && self->events.failedToLoad) self->events.failedToLoad(error);
            self->impressIfShown();
        });
    }
    void show() override {
        {
            std::lock_guard lock(net.mutex_);
            shown = true;
        }
        auto self = shared_from_this();
        // Goes through the worker because events are raised there; if the load is still pending,
        // this call does nothing and the one at the end of the load counts.
        net.later(0.0, [self] { self->impressIfShown(); });
    }
    void hide() override {
        std::lock_guard lock(net.mutex_);
        shown = false;
    }
    void setPosition(AdPosition p) override {
        std::lock_guard lock(net.mutex_);
        position = p;
    }
    void destroy() override {
        std::lock_guard lock(net.mutex_);
        // Queued tasks may still hold the view, so the flag, not the object's end, is what stops
        // them.
        destroyed = true;
        shown = false;
    }
    float widthInPixels() const override { return pixels().x; }
    float heightInPixels() const override { return pixels().y; }

    // Worked out from the present screen size on each call, so the result follows a resized
    // window.
    vec2 pixels() const {
        vec2 p;
        sizeInPixels(size, float(graphics().screenWidth()), float(graphics().screenHeight()), screenDpi(), &p.x, &p.y);
        return p;
    }
    /// Worker thread: one impression per load, once it is both loaded and shown.
    void impressIfShown() {
        {
            std::lock_guard lock(net.mutex_);
            // The test and the set share one lock. Both loadAd() and show() lead here, and
            // whichever completes the pair of conditions raises the event.
            if (!loaded || !shown || impressed || destroyed) return;
            impressed = true;
        }
        if (events.impression) events.impression();
    }

    HouseNetwork& net;
    const std::string unitId;
    const AdSize size;
    // guarded by net.mutex_
    AdPosition position;
    bool loaded = false, shown = true, impressed = false, destroyed = false;  // a new view shows once loaded
    Creative creative;
    const BannerEvents events;
};

class HouseNetwork::FullScreen : public FullScreenAd, public std::enable_shared_from_this<FullScreen> {
public:
    FullScreen(HouseNetwork& n, FullScreenKind k, std::string unit, FullScreenEvents ev)
        : net(n), kind(k), unitId(std::move(unit)), events(std::move(ev)) {}

    void loadAd(const AdRequest&) override {
        auto self = shared_from_this();
        net.later(net.latency(), [self] {
            AdError error;
            // Picked before the lock is taken, since pick() locks mutex_ itself and may wait on
            // the ad server.
            auto c = self->net.pick(formatOf(self->kind), &error);
            {
                std::lock_guard lock(self->net.mutex_);
                if (self->destroyed) return;
                self->loaded = c.has_value();
                if (c) self->creative = *c;
            }
            if (c && self->events.loaded) self->events.loaded();
            if (!c && self->events.failedToLoad) self->events.failedToLoad(error);
        });
    }
    bool isLoaded() const override {
        std::lock_guard lock(net.mutex_);
        return loaded && !destroyed;
    }
    void show() override {
        auto self = shared_from_this();
        std::string problem;
        {
            std::lock_guard lock(net.mutex_);
            if (!loaded || destroyed)
                problem = "The ad is not ready.";
            else if (net.presented_)
                problem = "Another full-screen ad is on screen.";
            loaded = false;  // one showing per load, shown or not
        }
        // Drawn outside the lock because chance() takes it, and only when nothing else already
        // prevents the showing.
        if (problem.empty() && net.chance(net.settings_.showFailureRate)) problem = "The ad could not be presented.";
        if (!problem.empty()) {
            // A refusal is reported from the worker like other events, so the caller gets it after
            // show() rather than as a result.
            net.later(0.0, [self, problem] {
                if (self->events.failedToShow)
                    self->events.failedToShow({4, problem, "house network, unit " + self->unitId});
            });
            return;
        }
        {
            std::lock_guard lock(net.mutex_);
            // The network now shares ownership, so the ad stays up even if the game drops its
            // pointer. shownAt is the zero point for the countdown, the progress and the reward.
            net.presented_ = self;
            shownAt = engine().realTime;
            rewardPaid = false;
        }
        net.later(0.0, [self] {
            if (self->events.opening) self->events.opening();
            if (self->events.impression) self->events.impression();
        });
    }
    void destroy() override {
        std::lock_guard lock(net.mutex_);
        destroyed = true;
        loaded = false;
        // Only the ad on screen may clear the slot; destroying another one must not take it down.
        if (net.presented_.get() == this) net.presented_.reset();  // gone from the screen, silently
    }

    HouseNetwork& net;
    const FullScreenKind kind;
    const std::string unitId;
    // guarded by net.mutex_
    bool loaded = false, destroyed = false, rewardPaid = false;
    Creative creative;
    double shownAt = 0.0;
    const FullScreenEvents events;
};

// ---- network ----------------------------------------------------------------------------------

HouseNetwork::HouseNetwork(HouseSettings settings) : settings_(std::move(settings)) {
    // Without a seed of its own it draws one from the engine's random source, so a run with
    // --seed fills and fails the same way every time.
    rng_.seed(settings_.seed ? settings_.seed : static_cast<uint32_t>(Random::range(1, 1 << 30)));
    // The latency distribution needs its lower bound first, so 1.2 and 0.3 are exchanged.
    if (settings_.maxLatency < settings_.minLatency) std::swap(settings_.minLatency, settings_.maxLatency);
    const float t = settings_.serverTimeout;
    // Written as a negation so that NaN, which fails both comparisons, is caught too. A time-out
    // of 0.2 becomes 1, 60 becomes 30, and NaN or infinity becomes 5.
    if (!(t >= kMinServerTimeout && t <= kMaxServerTimeout)) {
        settings_.serverTimeout = std::isfinite(t) ? std::clamp(t, kMinServerTimeout, kMaxServerTimeout) : 5.0f;
        char line[128];
        std::snprintf(line, sizeof line, "House ads: the ad server time-out %g s is outside %g-%g s; %g s is used",
                      double(t), double(kMinServerTimeout), double(kMaxServerTimeout), double(settings_.serverTimeout));
        logWarning(line);
    }
    // Started last, when the settings are corrected and the members declared after worker_ exist,
    // because the thread uses them at once.
    worker_ = std::thread([this] { workerLoop(); });
}

HouseNetwork::~HouseNetwork() { shutdown(); }

// May run twice, once by call and once from the destructor: the second time there is no thread to
// join and no screen or hold to release. Tasks still waiting are dropped, so their events are
// never raised.
void HouseNetwork::shutdown() {
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so the worker can't test the flag, miss the wake-up and then sleep
        // for good.
        stopping_ = true;
        tasks_.clear();
        delayed_.clear();
    }
    cancel_ = true;  // a server request in flight ends now instead of at its time-out
    wake_.notify_all();
    // Waits for the task that is running, if there is one; after this nothing else uses the
    // worker's data.
    if (worker_.joinable()) worker_.join();
    if (screen_) screen_->network_ = nullptr;
    screen_ = nullptr;
    if (holding_) holdGame(holding_ = false);
}

void HouseNetwork::later(double seconds, std::function<void()> task) {
    if (seconds <= 0.0) {
        toWorker(std::move(task));
        return;
    }
    // Keyed by the moment it falls due: 0.5 s asked for at real time 10 runs from the first frame
    // at 10.5 or later.
    delayed_.emplace(engine().realTime + seconds, std::move(task));
}

void HouseNetwork::toWorker(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        // Once shutdown has begun, new tasks are dropped without notice.
        if (stopping_) return;
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
}

void HouseNetwork::workerLoop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // The queue is tested again after each wake-up, so a wake-up without work does no harm.
        if (tasks_.empty()) {
            wake_.wait(lock);
            continue;
        }
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        // Tasks run one at a time in queue order, with the lock released so that they can take it
        // themselves and the main thread can queue more.
        lock.unlock();
        task();
        lock.lock();
    }
}

double HouseNetwork::latency() {
    std::lock_guard lock(mutex_);  // rng_ is drawn from the main thread here and the worker in pick()
    std::uniform_real_distribution<double> d(settings_.minLatency, settings_.maxLatency);
    return d(rng_);
}

bool HouseNetwork::chance(float rate) {
    // Rates of 0 and 1 are certain and use up no random number, so they don't shift the later
    // draws.
    if (rate <= 0.0f) return false;
    if (rate >= 1.0f) return true;
    std::lock_guard lock(mutex_);
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng_) < rate;
}

const std::vector<Creative>& HouseNetwork::creatives() {
    if (catalogueRead_) return creatives_;
    // Set before reading, so a failed attempt is not repeated: the catalogue stays as it is for
    // the life of the network.
    catalogueRead_ = true;
    std::vector<std::string> problems;
    if (!settings_.serverUrl.empty()) {
        const HttpResult r = httpGetNow(settings_.serverUrl, settings_.serverTimeout, &cancel_);
        if (cancel_) return creatives_;  // shutting down: nothing to serve or report
        // An answer cut off at the size limit is refused whole rather than parsed in part.
        if (r.ok && !r.capped) {
            CreativeSet s = parseCreatives(r.body, "ad server " + settings_.serverUrl);
            creatives_ = std::move(s.creatives);
            problems = std::move(s.problems);
            // A valid catalogue with an empty array reports no problem of its own, so one is added
            // here.
            if (creatives_.empty() && problems.empty())
                problems.push_back("ad server " + settings_.serverUrl + ": no creatives in its answer");
        } else {
            problems.push_back("ad server " + settings_.serverUrl + ": " +
                               (r.ok ? "its answer is over 1 MiB" : r.error));
        }
    }
    // The server's creatives, when it has any, are the ones in force; the local file is the fall-back.
    if (creatives_.empty()) {
        if (const auto text = readFile(settings_.catalogue)) {
            CreativeSet s = parseCreatives(*text, settings_.catalogue.filename().string());
            creatives_ = std::move(s.creatives);
            for (std::string& p : s.problems) problems.push_back(std::move(p));
        } else {
            problems.push_back("no creatives file at " + settings_.catalogue.string());
        }
    }
    for (const std::string& p : problems) catalogueProblems_ += (catalogueProblems_.empty() ? "" : "; ") + p;
    return creatives_;
}

// Draws for a network error first, then for a fill. With a failure rate of 0.2 and a fill rate of
// 0.9, and a creative that fits, 20% of loads fail, 8% get no fill and 72% are served.
std::optional<Creative> HouseNetwork::pick(const std::string& format, AdError* error) {
    const std::vector<Creative>& all = creatives();
    std::vector<const Creative*> fit;
    for (const Creative& c : all)
        if (c.fits(format)) fit.push_back(&c);
    // Catalogue problems travel with each error, so a failed load also tells why there was little
    // to serve.
    const std::string info = "house network, " + format + (catalogueProblems_.empty() ? "" : ", " + catalogueProblems_);
    if (chance(settings_.loadFailureRate)) {
        *error = {2, "Network error.", info};
        return std::nullopt;
    }
    if (fit.empty() || !chance(settings_.fillRate)) {
        *error = {3, "No fill.", info};
        return std::nullopt;
    }
    std::lock_guard lock(mutex_);
    // The list is not empty here, so size() - 1 can't wrap round. The result is a copy that the
    // view keeps for itself.
    return *fit[std::uniform_int_distribution<size_t>(0, fit.size() - 1)(rng_)];
}

void HouseNetwork::initialize(std::function<void(const InitializationStatus&)> done) {
    // The catalogue is read (and the server asked) now, so the first loads are quick.
    later(0.05, [this, done = std::move(done)] {
        const bool any = !creatives().empty();
        if (cancel_) return;  // shut down while the server was asked
        InitializationStatus s;
        // With no creatives the adapter is reported as not ready, but `done` is still called.
        s.adapters["HouseAdapter"] = any ? AdapterState::Ready : AdapterState::NotReady;
        if (!catalogueProblems_.empty()) s.descriptions["HouseAdapter"] = catalogueProblems_;
        done(s);
    });
}

std::shared_ptr<BannerView> HouseNetwork::createBanner(const std::string& unitId, AdSize size, AdPosition position,
                                                       BannerEvents events) {
    auto b = std::make_shared<Banner>(*this, unitId, size, position, std::move(events));
    std::lock_guard lock(mutex_);
    // The list holds weak pointers, so the caller alone decides how long a banner lives; entries
    // of banners that are gone are cleared at each creation.
    std::erase_if(banners_, [](const std::weak_ptr<Banner>& w) { return w.expired(); });
    banners_.push_back(b);
    return b;
}

std::shared_ptr<FullScreenAd> HouseNetwork::createFullScreen(FullScreenKind kind, const std::string& unitId,
                                                             FullScreenEvents events) {
    // Not listed anywhere: the network knows a full-screen ad only while it is in presented_.
    return std::make_shared<FullScreen>(*this, kind, unitId, std::move(events));
}

// Returns copies, so the overlay can be built without the lock. The id is the view's address, the
// same value tapBanner() compares.
std::vector<HouseNetwork::BannerState> HouseNetwork::visibleBanners() {
    std::vector<BannerState> out;
    std::lock_guard lock(mutex_);
    for (auto& w : banners_)
        if (auto b = w.lock(); b && b->shown && b->loaded && !b->destroyed)
            out.push_back({b.get(), b->creative, b->size, b->position});
    return out;
}

std::optional<HouseNetwork::FullScreenState> HouseNetwork::onScreen() {
    std::lock_guard lock(mutex_);
    if (!presented_) return std::nullopt;
    return FullScreenState{presented_.get(), presented_->kind, presented_->creative, presented_->shownAt,
                           presented_->rewardPaid};
}

// A 15 s ad shown 6 s ago gives 0.4; a static one has nothing to play and counts as complete.
float HouseNetwork::progress(const FullScreenState& s) const {
    if (s.kind == FullScreenKind::StaticInterstitial) return 1.0f;
    const double t = engine().realTime - s.shownAt;
    return static_cast<float>(std::clamp(t / s.creative.length, 0.0, 1.0));
}

float HouseNetwork::closeIn(const FullScreenState& s) const {
    const double t = engine().realTime - s.shownAt;
    switch (s.kind) {
        case FullScreenKind::StaticInterstitial:
            return static_cast<float>(std::max(0.0, settings_.closeAfter - t));
        case FullScreenKind::VideoInterstitial:
            // The shorter of the two limits applies: with skipAfter 30 and a 15 s video, closing
            // is possible after 15 s, when it ends.
            return static_cast<float>(std::max(0.0, std::min<double>(settings_.skipAfter, s.creative.length) - t));
        case FullScreenKind::Rewarded:
            return 0.0f;  // closing early is allowed; it pays nothing
    }
    return 0.0f;
}

void HouseNetwork::frame() {
    // The map is sorted by due time, so the loop can stop at the first task that is not due yet.
    while (!delayed_.empty() && delayed_.begin()->first <= engine().realTime) {
        toWorker(std::move(delayed_.begin()->second));
        delayed_.erase(delayed_.begin());
    }
    std::shared_ptr<FullScreen> pay;
    {
        std::lock_guard lock(mutex_);
        if (presented_ && presented_->kind == FullScreenKind::Rewarded && !presented_->rewardPaid &&
            engine().realTime - presented_->shownAt >= presented_->creative.length) {
            // Marked in the same locked step as the test, so each showing pays once. An ad closed
            // early has already left presented_ and never gets here.
            presented_->rewardPaid = true;
            pay = presented_;
        }
    }
    if (pay)
        later(0.0, [pay] {
            if (pay->events.userEarnedReward) pay->events.userEarnedReward(Reward{"gold", 1.0});
        });
    HouseAdScreen::sync(*this);
    // A full-screen ad holds the game under it, as a phone pauses an app while an ad is up.
    const bool covering = onScreen().has_value();
    // Called only on a change, so each hold is matched by one release, here or in shutdown().
    if (covering != holding_) holdGame(holding_ = covering);
}

// Doesn't look at closeIn(), so the caller must check the countdown first. A second call finds
// presented_ empty and raises nothing.
void HouseNetwork::closeFullScreen() {
    std::shared_ptr<FullScreen> closing;
    {
        std::lock_guard lock(mutex_);
        closing = std::move(presented_);
        presented_.reset();
    }
    if (closing)
        later(0.0, [closing] {
            if (closing->events.closed) closing->events.closed();
        });
}

void HouseNetwork::tapFullScreen() {
    std::string link;
    {
        std::lock_guard lock(mutex_);
        if (presented_) link = presented_->creative.link;
    }
    // Called on the copied link after the lock is released; the ad stays on screen.
    if (!link.empty() && openLink) openLink(link);
}

void HouseNetwork::tapBanner(const void* id) {
    std::shared_ptr<Banner> tapped;
    {
        std::lock_guard lock(mutex_);
        // The id is only compared with living banners, never followed as a pointer; with no match
        // the tap is ignored.
        for (auto& w : banners_)
            if (auto b = w.lock(); b && b.get() == id) tapped = b;
    }
    if (!tapped) return;
    std::string link;
    {
        std::lock_guard lock(mutex_);
        link = tapped->creative.link;
    }
    later(0.0, [tapped] {
        if (tapped->events.opening) tapped->events.opening();
    });
    if (!link.empty() && openLink) openLink(link);
    // Closed follows opening half a second later, whether or not there was a link to open; the
    // captured pointer keeps the banner alive until then.
    later(0.5, [tapped] {
        if (tapped->events.closed) tapped->events.closed();
    });
}

}  // namespace eng::ads

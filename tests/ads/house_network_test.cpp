// The desktop house network: loads from the creatives catalogue (and an ad server), fills and
// fails as set, draws what it shows and pays a rewarded ad only after its whole length.
#include "platform/ads/house_network.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "ads/local_server.h"
#include "platform/ads/house_ad_screen.h"
#include "platform/core/engine.h"
#include "platform/core/game_hold.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

/// A behaviour of the game under the ads: the game time and the keys it sees.
class GameUnderAds : public eng::Component {
    TRACTOR_COMPONENT(GameUnderAds)
public:
    // Adds up the scaled frame time and counts key presses, a true keyDown adding 1. Tests compare
    // both before and after an ad to see whether the game below noticed anything.
    void onFrame() override {
        gameTime += eng::engine().deltaTime;
        for (eng::Key k : {eng::Key::Escape, eng::Key::Enter, eng::Key::W}) keys += eng::engine().input.keyDown(k);
    }
    double gameTime = 0.0;
    int keys = 0;
};
void GameUnderAds::reflect(eng::Reflect<GameUnderAds>&) {}
TRACTOR_REGISTER(GameUnderAds);

namespace ads_test {
namespace {

using namespace eng::ads;

/// Events of one ad as they arrive on the network's thread.
struct Seen {
    // Guards the list and the error: the handlers write on the network's thread while the test
    // reads on its own.
    std::mutex m;
    std::vector<std::string> events;
    AdError error;
    void add(const std::string& e) {
        std::lock_guard l(m);
        events.push_back(e);
    }
    // Returns a copy, so a caller can search it without the lock while more events arrive.
    std::vector<std::string> all() {
        std::lock_guard l(m);
        return events;
    }
    // Does not lock by itself, because all() takes the same mutex and a std::mutex must not be
    // locked twice by one thread.
    bool has(const std::string& e) {
        auto a = all();
        return std::find(a.begin(), a.end(), e) != a.end();
    }
    // The handlers hold a pointer to this record, so it has to outlive the network that calls
    // them.
    FullScreenEvents handlers() {
        FullScreenEvents ev;
        ev.loaded = [this] { add("loaded"); };
        ev.failedToLoad = [this](const AdError& e) {
            {
                // The error is stored before "failed" is added. A test that has seen the event may
                // therefore read error without the lock. The block ends before add(), which locks
                // the same mutex.
                std::lock_guard l(m);
                error = e;
            }
            add("failed");
        };
        ev.opening = [this] { add("opening"); };
        ev.failedToShow = [this](const AdError&) { add("failedToShow"); };
        ev.impression = [this] { add("impression"); };
        ev.userEarnedReward = [this](const Reward&) { add("reward"); };
        ev.closed = [this] { add("closed"); };
        return ev;
    }
};

class House : public ::testing::Test {
protected:
    void SetUp() override {
        eng::engine().reset();
        eng::log().echo = false;
    }
    void TearDown() override {
        setNetwork(nullptr);  // its thread is joined before the handlers' targets go
        eng::engine().reset();
    }
    /// Event records that outlive every network of the test.
    Seen& record() { return *seens_.emplace_back(std::make_unique<Seen>()); }
    // Held by pointer, so a record keeps its address when the vector grows; the handlers of
    // earlier ads still point to it.
    std::vector<std::unique_ptr<Seen>> seens_;
    // Installs a network without latency and with a fixed seed, whatever the caller put in those
    // fields, and with the game's catalogue if none was named. The reference is good until the
    // next setNetwork, which includes the next install.
    HouseNetwork& install(HouseSettings s) {
        s.minLatency = s.maxLatency = 0.0f;
        s.seed = 7;
        if (s.catalogue.empty()) s.catalogue = TRACTOR_SOURCE_DIR "/content/ads/creatives.json";
        auto n = std::make_unique<HouseNetwork>(std::move(s));
        HouseNetwork& ref = *n;
        setNetwork(std::move(n));
        return ref;
    }
    /// Starts `net` and waits for the adapters' state it reports (none when it never came).
    std::optional<InitializationStatus> started(HouseNetwork& net) {
        // Shared with the callback, so that a report arriving after the wait has given up still
        // finds its target.
        auto got = std::make_shared<std::pair<std::mutex, std::optional<InitializationStatus>>>();
        net.initialize([got](const InitializationStatus& st) {
            std::lock_guard lock(got->first);
            got->second = st;
        });
        until([&] {
            std::lock_guard lock(got->first);
            return got->second.has_value();
        });
        // Locked again for the read. If no report came within the bound, the result is empty and
        // the caller's ASSERT_TRUE stops the test.
        std::lock_guard lock(got->first);
        return got->second;
    }
    /// Frames (of real time) until `done`, bounded.
    bool until(const std::function<bool()>& done, float dt = 1.0f / 30.0f) {
        // At most 4000 rounds with a real pause of at least 0.5 ms each, so a condition that does
        // not come true fails after some seconds and does not hang.
        for (int i = 0; i < 4000 && !done(); ++i) {
            eng::engine().frame(dt);
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return done();
    }
    // Moves engine time in steps of 0.1 s without sleeping: 1.0 s is ten frames. The network's
    // thread gets no extra real time here, so an event it raises still needs until().
    void frames(float seconds) {
        for (float t = 0; t < seconds; t += 0.1f) eng::engine().frame(0.1f);
    }
    // Null when that part of the overlay is not drawn, which several tests use as their check.
    eng::SceneObject* overlay(const std::string& path) { return eng::engine().find("HouseAds/Content/" + path); }
    void press(const std::string& path) {
        eng::SceneObject* o = overlay(path);
        // A failed assertion here leaves press() but not the test that called it.
        ASSERT_NE(o, nullptr) << path;
        o->get<eng::Button>()->click();
    }
};

TEST_F(House, LoadsFillFromTheCatalogueOrSayWhyNot) {
    struct Case {
        const char* name;
        float fill, failures;
        const char* catalogue;  // null: the game's own
        const char* want;       // "loaded" or the error message
        const char* info;       // part of the response info
    };
    // The failure rate is decided apart from the fill rate: the network error row has a fill rate
    // of 1 and still fails. A missing catalogue is reported as no fill, with the reason in the
    // response info.
    const Case cases[] = {
        {"filled", 1.0f, 0.0f, nullptr, "loaded", ""},
        {"no fill", 0.0f, 0.0f, nullptr, "No fill.", "house network, rewarded"},
        {"network error", 1.0f, 1.0f, nullptr, "Network error.", ""},
        {"no catalogue", 1.0f, 0.0f, "/nonexistent/creatives.json", "No fill.", "no creatives file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HouseSettings s;
        s.fillRate = c.fill;
        s.loadFailureRate = c.failures;
        if (c.catalogue) s.catalogue = c.catalogue;
        // A new network for each case takes the place of the last one, and a new record keeps
        // their events apart.
        HouseNetwork& net = install(s);
        Seen& seen = record();
        auto ad =
            net.createFullScreen(FullScreenKind::Rewarded, "ca-app-pub-0000000000000000/0000000003", seen.handlers());
        ad->loadAd({});
        // Any first event ends the wait, loaded or failed; the branches below say which one it had
        // to be.
        ASSERT_TRUE(until([&] { return !seen.all().empty(); }));
        if (std::string(c.want) == "loaded") {
            EXPECT_TRUE(ad->isLoaded());
        } else {
            EXPECT_FALSE(ad->isLoaded());
            EXPECT_EQ(seen.error.message, c.want);
            // An empty info is found in any text, so rows without one accept whatever response
            // info there is.
            EXPECT_NE(seen.error.responseInfo.find(c.info), std::string::npos) << seen.error.responseInfo;
        }
    }
}

TEST_F(House, ABrokenCatalogueSaysWhatIsWrongWhenTheNetworkStarts) {
    // A null said marks a file that must be accepted: the last row is a valid catalogue behind a
    // byte-order mark, and the mark must not count as broken JSON.
    const struct {
        const char* name;
        std::string text;
        const char* said;  // nullptr: nothing to say
    } cases[] = {
        {"not JSON", "{\"creatives\": [ {\"id\": ", "creatives.json: not valid JSON ([json.exception.parse_error"},
        {"no list", "{\"ads\": []}", "creatives.json: not a creatives catalogue"},
        {"no title", R"({"creatives": [{"id": "a", "formats": ["static"]}]})",
         "creatives.json: creative 0 has no id or no title"},
        {"no known format", R"({"creatives": [{"id": "a", "title": "A", "formats": ["poster"]}]})",
         "creatives.json: creative 0 (a) has no known format"},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         R"({"creatives": [{"id": "a", "title": "A", "formats": ["static"]}]})",
         nullptr},
    };
    // The process id in the folder name keeps test processes running at the same time from writing
    // each other's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tractor_house_" + std::to_string(::getpid())) / "creatives.json";
    std::filesystem::create_directories(file.parent_path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the network reads it.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        HouseSettings s;
        s.catalogue = file;
        HouseNetwork& net = install(s);
        const auto status = started(net);
        ASSERT_TRUE(status);
        const auto said = status->descriptions.find("HouseAdapter");
        if (!c.said) {
            EXPECT_EQ(status->adapters.at("HouseAdapter"), AdapterState::Ready);
            // A catalogue without faults leaves no description for the adapter at all, not an
            // empty one.
            EXPECT_EQ(said, status->descriptions.end());
            continue;
        }
        EXPECT_EQ(status->adapters.at("HouseAdapter"), AdapterState::NotReady);
        ASSERT_NE(said, status->descriptions.end());
        EXPECT_NE(said->second.find(c.said), std::string::npos) << said->second;
    }
    std::filesystem::remove_all(file.parent_path());
}

TEST_F(House, ARewardedAdPaysOnlyOnceWatchedToItsEnd) {
    for (bool watchAll : {false, true}) {
        SCOPED_TRACE(watchAll ? "watched" : "closed early");
        HouseNetwork& net = install({});
        Seen& seen = record();
        auto ad = net.createFullScreen(FullScreenKind::Rewarded, "u", seen.handlers());
        ad->loadAd({});
        ASSERT_TRUE(until([&] { return ad->isLoaded(); }));
        ad->show();
        ASSERT_TRUE(until([&] { return seen.has("impression"); }));
        eng::engine().frame(1.0f / 30.0f);  // the overlay follows the network at the next frame
        ASSERT_NE(overlay("Card/Close"), nullptr);
        // A copy of what is on screen now; its creative's length tells how long the ad must be
        // watched.
        auto state = net.onScreen();
        ASSERT_TRUE(state);
        // rfind with position 0 matches at the start only, so this reads as "begins with"; the
        // seconds after it may vary.
        EXPECT_EQ(
            eng::engine().find("HouseAds/Content/Card/RewardPill/Label")->get<eng::Text>()->text.rfind("Reward in ", 0),
            0u);
        if (watchAll) {
            // A little more than the whole length, so that the steps of 0.1 s surely pass the end.
            frames(state->creative.length + 0.3f);
            ASSERT_TRUE(until([&] { return seen.has("reward"); }));
            EXPECT_EQ(eng::engine().find("HouseAds/Content/Card/RewardPill/Label")->get<eng::Text>()->text,
                      "Reward earned!");
        } else {
            // Must stay below the creative's length, or the reward would be earned before the
            // close.
            frames(3.0f);
        }
        press("Card/Close");
        ASSERT_TRUE(until([&] { return seen.has("closed"); }));
        eng::engine().frame(0.1f);
        EXPECT_EQ(overlay("Card"), nullptr) << "the ad is gone from the screen";
        const auto ev = seen.all();
        EXPECT_EQ(std::count(ev.begin(), ev.end(), "reward"), watchAll ? 1 : 0);
        if (watchAll) {
            // Both positions are in the same copied list, so the smaller iterator is the earlier
            // event: the reward has to arrive before the close.
            EXPECT_LT(std::find(ev.begin(), ev.end(), "reward"), std::find(ev.begin(), ev.end(), "closed"));
        }
        EXPECT_FALSE(ad->isLoaded()) << "one showing per load";
    }
}

TEST_F(House, AnInterstitialClosesOnlyAfterItsCountdown) {
    HouseSettings s;
    s.closeAfter = 5.0f;
    HouseNetwork& net = install(s);
    Seen& second = record();
    auto ad2 = net.createFullScreen(FullScreenKind::StaticInterstitial, "u", second.handlers());
    ad2->loadAd({});
    ASSERT_TRUE(until([&] { return ad2->isLoaded(); }));
    ad2->show();
    eng::engine().frame(0.1f);
    EXPECT_EQ(eng::engine().find("HouseAds/Content/Card/Close/Seconds")->get<eng::Text>()->text, "5");
    // The close button does nothing before the countdown ends.
    eng::engine().find("HouseAds")->get<HouseAdScreen>()->Close();
    // About 1.1 s after the show the 5 s countdown is still running, so the Close() above must
    // have had no effect.
    frames(1.0f);
    EXPECT_FALSE(second.has("closed"));
    EXPECT_TRUE(net.onScreen());
    // Brings the total to about 5.6 s, past the countdown, and the same button now works.
    frames(4.5f);
    press("Card/Close");
    ASSERT_TRUE(until([&] { return second.has("closed"); }));
}

TEST_F(House, TheAdServersCreativesServeFirstAndABadServerFallsBack) {
    // The picture name is one the network does not know, which lets the same answer test the
    // fallback picture too.
    const std::string answer =
        R"({"creatives":[{"id":"srv","formats":["static"],"title":"From the server","icon":"NoSuchIcon","link":"https://example.org/x"}]})";
    for (int status : {200, 500}) {
        SCOPED_TRACE(status);
        LocalServer server(status, answer);
        HouseSettings s;
        s.serverUrl = server.url();
        s.serverTimeout = 2.0f;
        HouseNetwork& net = install(s);
        Seen& seen = record();
        auto ad = net.createFullScreen(FullScreenKind::StaticInterstitial, "u", seen.handlers());
        ad->loadAd({});
        ASSERT_TRUE(until([&] { return ad->isLoaded(); }));
        ad->show();
        // Read with no frame since show(): the network knows at once what is on screen, and the
        // overlay draws it later.
        auto st = net.onScreen();
        ASSERT_TRUE(st);
        if (status == 200) {
            EXPECT_EQ(st->creative.title, "From the server");
            EXPECT_EQ(st->creative.icon, "Star") << "an unknown picture falls back to a known one";
        } else {
            // With the server answering 500 the load still fills, from the local catalogue that
            // install() has set.
            EXPECT_NE(st->creative.id, "srv");
        }
        // One request for a good answer and one for a bad one: a failing server is not asked again
        // for this load.
        EXPECT_EQ(server.requests(), 1);
    }
}

TEST_F(House, BannersDrawInTheirPlaceAndATapOpensTheirStorePage) {
    HouseNetwork& net = install({});
    std::vector<std::string> opened;
    net.openLink = [&](const std::string& url) { opened.push_back(url); };
    // Atomic, because the network's thread counts them up while the test reads them.
    std::atomic<int> opening{0}, loaded{0}, impressions{0};
    BannerEvents ev;
    ev.loaded = [&] { ++loaded; };
    ev.opening = [&] { ++opening; };
    ev.impression = [&] { ++impressions; };
    auto banner = net.createBanner("u", AdSize::Banner(), AdPosition::Top, ev);
    banner->hide();  // before the load: the network's worker may finish a load at once
    banner->loadAd({});
    ASSERT_TRUE(until([&] { return loaded > 0; }));
    eng::engine().frame(0.1f);
    EXPECT_EQ(overlay("Banner"), nullptr) << "a hidden banner is not drawn";
    // Loading alone does not count as an impression; the banner has to be visible.
    EXPECT_EQ(impressions, 0);
    banner->show();
    ASSERT_TRUE(until([&] { return impressions > 0; }));
    eng::engine().frame(0.1f);
    ASSERT_NE(overlay("Banner"), nullptr);
    EXPECT_NEAR(banner->widthInPixels(), 320.0f, 0.01f);  // 320 units at 160 dpi (a 720p window)
    EXPECT_NEAR(banner->heightInPixels(), 50.0f, 0.01f);
    press("Banner/Background");
    ASSERT_TRUE(until([&] { return opening > 0; }));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u);
    banner->hide();
    eng::engine().frame(0.1f);
    EXPECT_EQ(overlay("Banner"), nullptr);
    // Neither the tap nor the hiding has added a second impression.
    EXPECT_EQ(impressions, 1);
    setNetwork(nullptr);  // before the counters it reports to go
}

TEST_F(House, AFullScreenAdHoldsTheGameUnderItUntilItCloses) {
    // Created once for all three kinds. Its totals run on from round to round, so each round takes
    // its own starting values.
    auto* game = eng::engine().persistentScene().createObject("Game")->add<GameUnderAds>();
    // One frame with the key down and one with it up, 0.2 s in all, so a game that is not held
    // sees a single press.
    const auto tap = [](eng::Key k) {
        eng::engine().input.setKey(k, true);
        eng::engine().frame(0.1f);
        eng::engine().input.setKey(k, false);
        eng::engine().frame(0.1f);
    };
    for (FullScreenKind kind :
         {FullScreenKind::StaticInterstitial, FullScreenKind::VideoInterstitial, FullScreenKind::Rewarded}) {
        SCOPED_TRACE(static_cast<int>(kind));
        HouseSettings s;
        // Both limits are shortened, so that one stretch of frames is long enough for every kind
        // in the loop.
        s.closeAfter = s.skipAfter = 2.0f;
        HouseNetwork& net = install(s);
        Seen& seen = record();
        auto ad = net.createFullScreen(kind, "u", seen.handlers());
        ad->loadAd({});
        ASSERT_TRUE(until([&] { return ad->isLoaded(); }));
        // Each round leaves the scale at 0.5, so the next one has to start again from 1.
        eng::Time::setTimeScale(1.0f);
        ad->show();
        eng::engine().frame(0.1f);  // the ad is on screen from this frame
        ASSERT_TRUE(eng::gameHeld());
        // Taken once the ad is up, so the frames spent on loading it do not count.
        const double gameTime = game->gameTime, time = eng::engine().time;
        const int keys = game->keys;
        eng::Time::setTimeScale(0.5f);  // the game changes its time scale meanwhile
        tap(eng::Key::Enter);
        tap(eng::Key::W);
        // With the two taps before it, about 3.4 s pass, beyond the 2 s after which the ad can be
        // closed.
        frames(3.0f);
        // Compared for equality and not nearness: no frame under the ad may add even a little.
        EXPECT_EQ(eng::engine().time, time) << "game time stands still under the ad";
        EXPECT_EQ(game->gameTime, gameTime);
        EXPECT_EQ(game->keys, keys) << "the game under the ad sees no key";
        EXPECT_TRUE(net.onScreen());
        tap(eng::Key::Escape);  // the ad's: it closes it, its countdown being over
        ASSERT_TRUE(until([&] { return seen.has("closed"); }));
        EXPECT_FALSE(eng::gameHeld());
        EXPECT_EQ(game->keys, keys) << "nor the key that closed it";
        const double after = eng::engine().time;
        frames(1.0f);
        // Ten frames of 0.1 s at scale 0.5 give 0.5 s of game time. The value set while the ad was
        // up was kept for later and neither lost nor applied early.
        EXPECT_NEAR(eng::engine().time - after, 0.5, 1e-3) << "the time scale the game set applies now";
        tap(eng::Key::Enter);
        EXPECT_EQ(game->keys, keys + 1) << "and the game has its keys back";
    }
    // The time scale is global, so it is put back for the tests that follow.
    eng::Time::setTimeScale(1.0f);
}

TEST_F(House, AFailingAdServerSaysWhyWhenTheNetworkStarts) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        double delay;
        std::string headers;
        // Part of the description. Some start after their first letter, as in "imed out", and so
        // match with or without a capital.
        const char* said;
    };
    // The last body is 3 MiB halved, which is 1,572,864 spaces or 1.5 MiB, and so over the limit
    // of 1 MiB.
    const Case cases[] = {
        {"never answers", 200, "{}", 5.0, "", "imed out"},
        {"invalid JSON", 200, "{\"creatives\": [", 0.0, "", "not valid JSON"},
        {"redirect to a file", 302, "", 0.0, "Location: file:///etc/passwd\r\n", "rotocol"},
        {"error status", 500, "", 0.0, "", "HTTP 500"},
        {"no creatives", 200, "{\"creatives\": []}", 0.0, "", "no creatives in its answer"},
        {"answer over 1 MiB", 200, std::string((size_t{3} << 20) / 2, ' '), 0.0, "", "its answer is over 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalServer server(c.status, c.body, c.delay, c.headers);
        HouseSettings s;
        s.serverUrl = server.url();
        // Well below the 5 s delay of the first case, so that one runs into the timeout.
        s.serverTimeout = 1.0f;
        s.fillRate = 0.9f;  // the game's: most loads fill from the local file, which still serves
        HouseNetwork& net = install(s);
        const auto status = started(net);
        ASSERT_TRUE(status);
        // Ready in spite of the failure, since the local catalogue can still serve; the
        // description carries the reason beside it.
        EXPECT_EQ(status->adapters.at("HouseAdapter"), AdapterState::Ready);
        const auto said = status->descriptions.find("HouseAdapter");
        ASSERT_NE(said, status->descriptions.end());
        EXPECT_NE(said->second.find("ad server " + server.url() + ": "), std::string::npos) << said->second;
        EXPECT_NE(said->second.find(c.said), std::string::npos) << said->second;
        // Dropped here, while the round's local server is still alive, since that server is
        // destroyed at the end of the round.
        setNetwork(nullptr);
    }
}

}  // namespace
}  // namespace ads_test

// The three rewarded routes of the game, end to end in its own scenes: free gold in the menu,
// a level unlock in the level list, and a revive in a level. Each runs on the scripted test
// network through every order of events that matters, and on the desktop house network as a
// player watches (or skips) the video.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "ads/ad_constants.h"
#include "ads/admob_ad_listener.h"
#include "ads/ads_manager.h"
#include "ads/internet_check.h"
#include "ads/local_server.h"
#include "level/check_point_controller.h"
#include "level/hud_menu_manager.h"
#include "level/ready_to_go.h"
#include "level/timer.h"
#include "level/vehicle_scene_manager.h"
#include "menu/congrats_popup.h"
#include "menu/level_selection_menu_manager.h"
#include "menu/main_menu_manager.h"
#include "platform/ads/house_ad_screen.h"
#include "platform/ads/house_network.h"
#include "platform/ads/test_network.h"
#include "platform/analytics/analytics.h"
#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/main_thread_dispatcher.h"
#include "platform/core/scene_object.h"
#include "platform/core/template_library.h"
#include "platform/os/url_opener.h"
#include "state/m_constants.h"
#include "state/player_data_controller.h"
#include "support/engine_fixture.h"

namespace {

using eng::ads::FullScreenKind;

// Plays the rewarded routes as tables: each entry gives an order of ad events or a viewing time,
// and the same checks run for every entry with the expected outcome taken from it. A round
// rebuilds engine, data folder and network, opens the menu, waits until an ad is ready, asks for
// the reward and then drives the ad. Static game state and the installed network survive an
// engine, so they are reset by hand between rounds. On the test network the events come from the
// test itself; on the house network they follow from how long frames run before the close.
enum class Ev { Reward, Close, FailShow };

// The events are raised in the listed order; rewarded tells whether that order must pay, and the
// checks compare against it directly.
struct Order {
    const char* name;
    std::vector<Ev> events;
    bool rewarded;
};

// A close does not settle the outcome by itself: with a reward soon after it the showing pays,
// without one it does not.
const Order kOrders[] = {
    {"watched to the end", {Ev::Reward, Ev::Close}, true},
    {"closed before the reward arrived", {Ev::Close, Ev::Reward}, true},
    {"closed early", {Ev::Close}, false},
    {"failed to show", {Ev::FailShow}, false},
};

class Routes : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::freshEngine(test_support::gameContentDir());
        eng::dispatcher().clear();
        dir_ = test_support::freshDataDir("routes");
    }
    void TearDown() override {
        test_support::endTest(dir_);
        eng::ads::setNetwork(nullptr);
        eng::dispatcher().clear();
        server_.reset();
    }

    /// The menu scene with the advertising object online, on `network` (test or house).
    void openMenu(bool house) {
        if (house) {
            eng::ads::HouseSettings s;
            s.fillRate = 1.0f;
            // Equal bounds fix the latency at 0.2 s, and with a fill rate of 1 and a fixed seed
            // each run gets its ads the same way.
            s.minLatency = s.maxLatency = 0.2f;
            s.catalogue = TRACTOR_SOURCE_DIR "/content/ads/creatives.json";
            s.seed = 3;
            auto n = std::make_unique<eng::ads::HouseNetwork>(s);
            // The raw pointer is taken before the move, since setNetwork takes over the object and
            // the test still has to drive it.
            house_ = n.get();
            eng::ads::setNetwork(std::move(n));
        } else {
            auto n = std::make_unique<eng::ads::TestNetwork>();
            net_ = n.get();
            eng::ads::setNetwork(std::move(n));
        }
        // Online without leaving the machine: the probe asks a local server (the advertising
        // template is read first and its probe pointed there).
        server_ = std::make_unique<ads_test::LocalServer>(200);
        std::string err;
        eng::SceneObject* advertising = eng::engine().templates().get("Advertising", err);
        ASSERT_NE(advertising, nullptr) << err;
        // This has to happen before the scene is loaded, because the scene's advertising object
        // brings the probe address with it.
        advertising->get<InternetCheck>()->probeUrl = server_->url();
        ASSERT_TRUE(eng::engine().loadSceneNow("UIScene", &err)) << err;
        // The routes ask for a video right away, so the menu counts as open only once an ad is
        // ready.
        ASSERT_TRUE(until([] { return AdsManager::instance && AdsManager::instance->isAdReady(); }));
    }

public:
    // Public, as are data, shownInHierarchy and loseLevel, because the route table's lambdas call
    // them on a RoutesInPlay reference, and C++ does not let a derived test class reach protected
    // members that way.
    void frames(int n, float dt = 1.0f / 30.0f) {
        for (int i = 0; i < n; ++i) {
            // The test network is settled before each frame, so its results are there for the
            // frame to handle; on the house network net_ is null and only the frame runs.
            if (net_) net_->settle();
            eng::engine().frame(dt);
        }
    }
    // Runs frames until the condition holds and returns its final value, so one met by the very
    // last frame still counts. The condition is evaluated again on return and must be free of side
    // effects.
    bool until(const std::function<bool()>& done, int limit = 4000) {
        for (int i = 0; i < limit && !done(); ++i) {
            frames(1);
            // The probe is answered by a local server in real time, which frames alone do not
            // pass: 4000 rounds wait at least 2 s.
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return done();
    }

protected:
    std::shared_ptr<eng::ads::TestFullScreenAd> shown() {
        auto ad = net_->last(FullScreenKind::Rewarded);
        EXPECT_TRUE(ad && ad->shows == 1) << "a rewarded ad is on screen";
        return ad;
    }
    void play(const Order& o) {
        auto ad = shown();
        for (Ev e : o.events) {
            net_->onThread([ad, e] {
                if (e == Ev::Reward)
                    ad->raiseReward();
                else if (e == Ev::Close)
                    ad->raiseClosed();
                else
                    ad->raiseFailedToShow();
            });
            net_->settle();
        }
        frames(30);  // past the short wait for a reward reported after the close
    }
    /// The old ad's events once its showing is decided.
    void lateEvents(const std::shared_ptr<eng::ads::TestFullScreenAd>& ad) {
        net_->onThread([ad] {
            ad->raiseReward();
            ad->raiseClosed();
        });
        frames(30);
    }
    void tap(eng::Key k) {
        eng::engine().input.setKey(k, true);
        frames(1);
        eng::engine().input.setKey(k, false);
        frames(1);
    }
    /// The house network's ad as a player meets it: watched for `seconds` (pressing keys that
    /// would drive or move through the menus), then closed with Escape. The game under it is
    /// held: its clock stands, and no key, nor the Escape that closes the ad, reaches it.
    void watchHouseAd(float seconds) {
        ASSERT_TRUE(until([&] { return house_->onScreen().has_value(); }));
        frames(1);
        ASSERT_NE(eng::engine().find("HouseAds/Content/Card/Close"), nullptr);
        MainMenuManager* menu = MainMenuManager::Instance;
        const auto menuShown = menu ? menu->currentMenuName : MainMenuManager::MenuNames::MAIN_MENU;
        const float clock = Timer::Instance ? Timer::Instance->time : 0.0f;
        for (eng::Key k : {eng::Key::Down, eng::Key::Left, eng::Key::W, eng::Key::Space}) tap(k);
        frames(static_cast<int>(seconds * 10), 0.1f);
        if (Timer::Instance) {
            // A revive paid at the reward starts the clock again from 0, and it stays there.
            EXPECT_TRUE(Timer::Instance->time == clock || Timer::Instance->time == 0.0f)
                << "the level's clock ran behind the ad: " << Timer::Instance->time;
        }
        tap(eng::Key::Escape);
        ASSERT_TRUE(until([&] { return !AdmobAdListener::instance->rewardedShowing(); }));
        frames(30);
        if (menu) {
            EXPECT_EQ(menu->currentMenuName, menuShown) << "the menu under the ad did not move";
        }
    }

public:
    PlayerDataSerializeable& data() { return PlayerDataController::Instance->playerData; }
    bool shownInHierarchy(const std::string& path) {
        eng::SceneObject* o = eng::engine().find(path);
        return o && o->activeInHierarchy();
    }

    // Borrowed pointers into the installed network, valid only until it is replaced. openMenu sets
    // one of the two, so a test keeps to one kind of network.
    eng::ads::TestNetwork* net_ = nullptr;
    eng::ads::HouseNetwork* house_ = nullptr;
    std::unique_ptr<ads_test::LocalServer> server_;
    std::filesystem::path dir_;
};

TEST_F(Routes, FreeGoldInTheMenu) {
    for (const Order& o : kOrders) {
        SCOPED_TRACE(o.name);
        // The first TearDown ends the SetUp made by the test framework, and the framework's own
        // TearDown ends the last round, so the calls stay paired.
        TearDown();
        SetUp();
        openMenu(false);
        MainMenuManager::Instance->AdGold();
        MainMenuManager::Instance->WatchAdForGold();
        // Kept from before the events are played: afterwards a new ad is loaded, and the late
        // events must come from the old one.
        auto ad = shown();
        play(o);
        EXPECT_EQ(shownInHierarchy("UI/Congrats"), o.rewarded);
        lateEvents(ad);
        EXPECT_EQ(shownInHierarchy("UI/Congrats"), o.rewarded) << "a late event changes nothing";
        EXPECT_TRUE(AdsManager::instance->isAdReady()) << "the next rewarded ad is loaded";
    }
}

TEST_F(Routes, LevelUnlockInTheLevelList) {
    for (const Order& o : kOrders) {
        SCOPED_TRACE(o.name);
        TearDown();
        SetUp();
        openMenu(false);
        ASSERT_EQ(data().LastUnlockedLevel, 1);
        MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
        MainMenuManager::Instance->showMenu(MainMenuManager::MenuNames::ENVIORNMENT_SELECTION);
        frames(2);
        auto* levels = eng::findObjectOfType<LevelSelectionMenuManager>();
        ASSERT_NE(levels, nullptr);
        levels->UnlockLevelButtonClik();
        auto ad = shown();
        play(o);
        EXPECT_EQ(data().LastUnlockedLevel, o.rewarded ? 2 : 1);
        lateEvents(ad);
        // The late reward comes from an ad that has already paid: a second payment would give 3
        // here instead of 2.
        EXPECT_EQ(data().LastUnlockedLevel, o.rewarded ? 2 : 1) << "one unlock per showing";
        // Loading again replaces the values in memory, so the check sees what was written to the
        // file.
        PlayerDataController::Instance->Load();
        EXPECT_EQ(data().LastUnlockedLevel, o.rewarded ? 2 : 1) << "saved";
    }
}

// Adds the way into a level. Its tests call openMenu first, so that an ad is ready when the level
// is lost and the revive can be offered.
class RoutesInPlay : public Routes {
public:
    /// Plays level 1 of the town from the menu and loses it to a fallen crate.
    void loseLevel() {
        MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
        MConstants::CurrentLevelNumber = 1;
        std::string err;
        ASSERT_TRUE(eng::engine().loadSceneNow(MConstants::OffCityEnv, &err)) << err;
        frames(3);
        ASSERT_NE(HudMenuManager::instance, nullptr);
        ReadyToGO* start = eng::findObjectOfType<ReadyToGO>();
        ASSERT_NE(start, nullptr);
        start->StartGame();
        frames(30);
        HudMenuManager::instance->GameOver();  // the level is lost (the rules of losing have tests of their own)
        frames(2);
    }
};

TEST_F(RoutesInPlay, AReviveInALevel) {
    for (const Order& o : kOrders) {
        SCOPED_TRACE(o.name);
        TearDown();
        SetUp();
        openMenu(false);
        loseLevel();
        ASSERT_TRUE(shownInHierarchy("HUD/RevivePopup")) << "a rewarded ad is ready, so the revive is offered";
        // The tractor was lost away from its last checkpoint.
        eng::SceneObject* player = eng::findWithTag("PlayerMain");
        ASSERT_NE(player, nullptr);
        ASSERT_NE(CheckPointController::instance, nullptr);
        ASSERT_NE(CheckPointController::instance->resetPoint, nullptr);
        // Copied before the player is moved, as the fixed point from which both outcomes are
        // measured.
        const eng::vec3 point = CheckPointController::instance->resetPoint->transform.position();
        // Far enough to tell the outcomes apart: left alone, the tractor stays about 30 away,
        // above the bound of 20; put back, it must be within 2.
        player->transform.setPosition(point + eng::vec3(30.0f, 2.0f, 0.0f));
        Timer::Instance->time = 60.0f;  // a minute into the level
        HudMenuManager::instance->VedioAddRevive();
        auto ad = shown();
        play(o);
        EXPECT_EQ(HudMenuManager::instance->revive, o.rewarded);
        EXPECT_EQ(MConstants::isGameOver, !o.rewarded);
        EXPECT_EQ(shownInHierarchy("HUD/LevelEnd"), !o.rewarded) << "no reward: the level ends";
        const eng::vec3 at = player->transform.position();
        // Height is left out, so the 2 units of lift and any settling on the ground do not count.
        const float fromPoint = glm::length(eng::vec2(at.x - point.x, at.z - point.z));
        if (o.rewarded) {
            EXPECT_LT(fromPoint, 2.0f) << "the level goes on from the last checkpoint";
            // Not zero, because play runs another second of frames after its events; a clock that
            // was not restarted would read 60 or more.
            EXPECT_LT(Timer::Instance->time, 5.0f) << "the clock starts again";
        } else {
            EXPECT_GT(fromPoint, 20.0f) << "an ended level moves nothing";
            EXPECT_GE(Timer::Instance->time, 60.0f);
        }
        lateEvents(ad);
        EXPECT_EQ(HudMenuManager::instance->revive, o.rewarded) << "a reward after the level ended revives nothing";
        EXPECT_EQ(shownInHierarchy("HUD/LevelEnd"), !o.rewarded);
    }
}

TEST_F(RoutesInPlay, WithNoRewardedAdTheLevelEndsInsteadOfWaiting) {
    openMenu(false);
    // Set once the menu has its ready ad: that one stays, but later requests find nothing, so no
    // replacement arrives after it expires.
    net_->autoFill = eng::ads::TestNetwork::Fill::NoFill;
    loseLevel();
    // The offer was made while an ad was ready; the ad is gone before the player answers. The
    // level must end, not wait for the menu's no-video pop-up, which a level does not have.
    net_->onThread([ad = net_->last(FullScreenKind::Rewarded)] { ad->raiseFailedToLoad("Expired"); });
    frames(2);
    // Confirms the situation under test; with an ad still ready, the revive would start a video
    // instead.
    ASSERT_FALSE(AdsManager::instance->isAdReady());
    HudMenuManager::instance->VedioAddRevive();
    frames(2);
    EXPECT_TRUE(shownInHierarchy("HUD/LevelEnd"));
    EXPECT_TRUE(MConstants::isGameOver);
}

TEST_F(RoutesInPlay, TheHouseNetworkPaysEveryRouteOnlyForAWholeVideo) {
    struct Route {
        const char* name;
        std::function<void(RoutesInPlay&)> ask;
        std::function<bool(RoutesInPlay&)> paid;
    };
    const Route routes[] = {
        {"free gold",
         [](RoutesInPlay&) {
             MainMenuManager::Instance->AdGold();
             MainMenuManager::Instance->WatchAdForGold();
         },
         [](RoutesInPlay& t) { return t.shownInHierarchy("UI/Congrats"); }},
        {"level unlock",
         [](RoutesInPlay& t) {
             MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
             MainMenuManager::Instance->showMenu(MainMenuManager::MenuNames::ENVIORNMENT_SELECTION);
             t.frames(2);
             eng::findObjectOfType<LevelSelectionMenuManager>()->UnlockLevelButtonClik();
         },
         [](RoutesInPlay& t) { return t.data().LastUnlockedLevel == 2; }},
        {"revive",
         [](RoutesInPlay& t) {
             t.loseLevel();
             ASSERT_TRUE(t.shownInHierarchy("HUD/RevivePopup"));
             HudMenuManager::instance->VedioAddRevive();
         },
         [](RoutesInPlay&) { return HudMenuManager::instance->revive && !MConstants::isGameOver; }},
    };
    for (const Route& r : routes) {
        for (const float watch : {25.0f, 3.0f}) {
            SCOPED_TRACE(std::string(r.name) + (watch > 20 ? ", watched" : ", skipped after 3 s"));
            TearDown();
            SetUp();
            openMenu(true);
            r.ask(*this);
            watchHouseAd(watch);
            EXPECT_EQ(r.paid(*this), watch > 20);
            if (std::string(r.name) == "revive") {
                EXPECT_EQ(shownInHierarchy("HUD/LevelEnd"), watch < 20);
            }
            bool impression = false;
            for (const auto& e : eng::analytics().recent())
                impression |=
                    e.name == "Ads_Analysis" && !e.params.empty() && e.params.begin()->second == "ADMOB_REWARDED";
            EXPECT_TRUE(impression) << "the showing reached the analytics";
        }
    }
}

}  // namespace

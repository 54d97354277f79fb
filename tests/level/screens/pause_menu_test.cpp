// The pause screen: it mutes the level and nearly stops time, or lets the level run 0.4 s under
// the ad notice and then stops it for the ad; resuming (also within those 0.4 s) leaves the
// level running; retry and leave act once, after 2 s, with one analytics event each.
#include <gtest/gtest.h>

#include <filesystem>

#include "ads/ads_manager.h"
#include "analytics/custom_event_script.h"
#include "level/screens/pause_menu_manager.h"
#include "menu/main_menu_manager.h"
#include "platform/analytics/analytics.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "state/m_constants.h"
#include "state/player_data_controller.h"
#include "support/engine_fixture.h"

/// An ad facade whose static interstitial the test loads.
class PauseTestAds : public AdsManager {
    TRACTOR_COMPONENT(PauseTestAds)
public:
    // Off by default; addAds() sets it, and it decides which of the two pause behaviours a test
    // gets.
    bool staticLoaded = false;

protected:
    bool staticInterstitialLoaded() override { return staticLoaded; }
};
void PauseTestAds::reflect(eng::Reflect<PauseTestAds>& r) { r.base<AdsManager>(); }
TRACTOR_REGISTER(PauseTestAds);

namespace {

// Runs the real pause screen inside the "screens_hud" scene. Tests add a store or an ad facade
// only where they need one, open the screen by activating its object, call its button handlers
// directly and step time with run(). Time scale, listener volume, the analytics record and
// MConstants are shared by the whole process, so set-up and tear-down put back what the tests
// change.
class PauseScreen : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::freshEngine();
        dataDir_ = test_support::freshDataDir("pause");
        // Cleared so that events() lists only what the current test sends.
        eng::analytics().clearRecent();
        eng::AudioListener::setVolume(1.0f);
        eng::engine().persistentScene().createObject("Analytics")->add<CustomEventScript>();
        std::string err;
        // A fatal failure in SetUp makes googletest skip the test body, so no test goes on to look
        // up HUD objects in a scene that did not load.
        ASSERT_TRUE(eng::engine().loadSceneNow("screens_hud", &err)) << err;
        eng::engine().frame(1.0f / 30.0f);
    }
    void TearDown() override {
        // The retry test points this static at another scene; without the reset, later tests in
        // the same process would restart into that one.
        MConstants::OffCityEnv = "Offroad_City_Env_Final";
        test_support::endTest(dataDir_);
        // Tests can end with time stopped or at 0.001, which would slow or freeze whatever runs
        // next.
        eng::Time::setTimeScale(1.0f);
        eng::AudioListener::setVolume(1.0f);
    }

    PlayerDataController& addStore(bool soundOn = true) {
        auto* s = eng::engine().persistentScene().createObject("Store")->add<PlayerDataController>();
        s->playerData.isSoundOn = soundOn;
        return *s;
    }
    // Call it before the pause object is activated, because the screen picks its behaviour on
    // opening.
    PauseTestAds& addAds(bool ready) {
        auto* a = eng::engine().persistentScene().createObject("Ads")->add<PauseTestAds>();
        a->staticLoaded = ready;
        return *a;
    }
    // Looked up afresh on each call: retry and leave replace the scene, and a kept pointer would
    // then refer to an object of the old one.
    eng::SceneObject* pause() const { return eng::engine().find("HUD/Pause"); }
    PauseMenuManager& screen() const { return *pause()->get<PauseMenuManager>(); }
    bool shown(const char* path) const { return eng::engine().find(path)->activeSelf(); }
    // Names only, in the order of the record, so a comparison with a one-element list also proves
    // that nothing else was sent.
    static std::vector<std::string> events() {
        std::vector<std::string> n;
        for (const auto& e : eng::analytics().recent()) n.push_back(e.name);
        return n;
    }
    /// Runs frames of 1/60 s of real time for `seconds` (game time follows the time scale).
    static void run(double seconds) {
        // Adding 0.5 rounds to the nearest frame, so a product that lands just under a whole
        // number loses none: 0.35 s gives 21 frames and 1.9 s gives 114.
        for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) eng::engine().frame(1.0f / 60.0f);
    }

    std::filesystem::path dataDir_;
};

// One row of the parameterised test: whether a store exists, its sound switch, and the listener
// volume expected after resuming. soundOn has no effect when haveStore is false.
struct Sound {
    bool haveStore, soundOn;
    float volumeAfterResume;
};

class PauseAndResume : public PauseScreen, public ::testing::WithParamInterface<Sound> {};

TEST_P(PauseAndResume, WithoutAnAdTimeCrawlsAndTheSoundComesBackAfterwards) {
    if (GetParam().haveStore) addStore(GetParam().soundOn);
    pause()->setActive(true);
    // Slowed to a thousandth, not stopped; only the path with an ad goes to exactly 0.
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.001f);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.0f);
    pause()->setActive(false);  // repeated pauses send nothing
    pause()->setActive(true);
    // Opening and closing the object is silent; the event comes from Resume() itself.
    EXPECT_TRUE(events().empty());

    screen().Resume();
    EXPECT_FALSE(pause()->activeSelf());
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), GetParam().volumeAfterResume);
    EXPECT_EQ(events(), std::vector<std::string>{"PauseResume"});
    EXPECT_TRUE(eng::analytics().recent().back().params.empty());
}

// The pause mutes all through the listener and gives it back whatever the switches say: the sound
// and music switches are the sound manager's mixers (a muted listener after a pause silenced the
// music too, with MUSIC still on).
INSTANTIATE_TEST_SUITE_P(Settings, PauseAndResume,
                         ::testing::Values(Sound{true, true, 1.0f}, Sound{true, false, 1.0f},
                                           Sound{false, true, 1.0f}));

TEST_F(PauseScreen, WithAnAdReadyTheLevelRunsUnderTheNoticeThenStops) {
    addStore();
    addAds(true);
    // Game time, not real time, so the last check can tell how long the level really ran.
    const double start = eng::Time::time();
    pause()->setActive(true);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f);
    EXPECT_TRUE(shown("HUD/AdNotice"));
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.0f);
    // 21 frames, or 0.35 s, is still inside the 0.4 s notice; the six frames that follow bring it
    // to 0.45 s, just past it.
    run(0.35);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f) << "still running at " << eng::Time::time() - start;
    run(0.1);
    EXPECT_FALSE(shown("HUD/AdNotice"));
    EXPECT_EQ(eng::Time::timeScale(), 0.0f);
    // About 0.45 s of real time has passed, but game time stopped near 0.4. The tolerance of 0.02
    // leaves room for one frame of 1/60 s, about 0.017.
    EXPECT_NEAR(eng::Time::time() - start, 0.4, 0.02);
}

TEST_F(PauseScreen, ResumingDuringTheNoticeDropsThePendingAd) {
    addStore();
    addAds(true);
    pause()->setActive(true);
    // Halfway through the 0.4 s notice, so the ad is still pending when Resume() is called.
    run(0.2);
    screen().Resume();
    EXPECT_FALSE(shown("HUD/AdNotice"));
    // Long enough for the ad to have come due if Resume() had left it scheduled.
    run(1.0);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.0f) << "a late ad would freeze the level with no pause screen";
    // Checks the schedule itself by method name; renaming ShowAdAfterAlertView would make this
    // line pass without testing anything.
    EXPECT_FALSE(screen().isInvoking("ShowAdAfterAlertView"));
}

TEST_F(PauseScreen, RetryRestartsTheLevelsSceneAfterTwoSecondsOnce) {
    // Environment 1 makes Retry load the scene named by OffCityEnv, which is why the next line can
    // redirect it.
    addStore().playerData.CurrentEnvironment = 1;
    MConstants::OffCityEnv = "render_empty";  // the town's scene, as far as this test goes
    MConstants::CurrentLevelNumber = 4;
    pause()->setActive(true);
    screen().Retry();
    screen().Retry();  // a double click
    // Leaving after a retry must be ignored as well; otherwise a second event or the menu scene
    // would show up below.
    screen().Continue();
    EXPECT_TRUE(shown("HUD/Loading"));
    // The scale is 0 and yet the restart arrives after 2 s, so that delay has to count real time,
    // not game time.
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f) << "the level stops at once behind the overlay";
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 1.0f);
    EXPECT_EQ(events(), std::vector<std::string>{"PauseRetry"});
    // The frames on either side of the limit: 1.9 s is too early, and 0.2 s more makes 2.1 s.
    run(1.9);
    EXPECT_EQ(eng::engine().activeScene()->name(), "screens_hud");
    run(0.2);
    EXPECT_EQ(eng::engine().activeScene()->name(), "render_empty");
    // The level number has to survive the reload, since the restarted scene must play the same
    // level.
    EXPECT_EQ(MConstants::CurrentLevelNumber, 4);
    EXPECT_EQ(events(), std::vector<std::string>{"PauseRetry"});
}

TEST_F(PauseScreen, RetryWithoutAKnownEnvironmentRestartsTheSceneItIsIn) {
    addStore().playerData.CurrentEnvironment = 7;
    pause()->setActive(true);
    screen().Retry();
    run(2.1);
    // The scene has the same name before and after, so this line alone cannot show a reload; the
    // check on the pause object adds to it.
    EXPECT_EQ(eng::engine().activeScene()->name(), "screens_hud");
    EXPECT_FALSE(eng::engine().find("HUD/Pause")->activeSelf()) << "a fresh copy of the scene";
}

TEST_F(PauseScreen, LeavingGoesToTheMenuAfterTwoSecondsWithOneEvent) {
    addStore();
    // Set to true first, so that the false below proves that Continue() cleared it.
    MainMenuManager::isGoToGrage = true;
    pause()->setActive(true);
    screen().Continue();
    screen().Continue();
    EXPECT_FALSE(MainMenuManager::isGoToGrage);
    EXPECT_TRUE(shown("HUD/Loading"));
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.0f) << "the level stops at once behind the overlay";
    // Unlike PauseRetry, which is recorded at the press, PauseExit is not there yet at this point
    // and appears only once the delay is over.
    EXPECT_TRUE(events().empty());
    run(1.9);
    EXPECT_EQ(eng::engine().activeScene()->name(), "screens_hud");
    run(0.2);
    EXPECT_EQ(eng::engine().activeScene()->name(), "UIScene");
    EXPECT_EQ(events(), std::vector<std::string>{"PauseExit"});
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 1.0f);
}

}  // namespace

// The HUD and the start sequence: the position text, the controls before and after start, the
// application-pause log, the frame-rate cap, the orbit-camera hint, and the ad facade without an ad
// network (a scene started directly runs with or without it).
#include "level_fixture.h"
#include "platform/core/settings.h"
#include "platform/ui/text.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/follow_camera.h"
#include "state/frame_rate_cap.h"

namespace {

TEST_F(LevelRules, PositionTextReadsOneOfSix) {
    start(1);
    EXPECT_EQ(find("HUD/PosText")->get<eng::Text>()->text, "1/6 Pos");
}

TEST_F(LevelRules, TheControlsAreOffUntilStartIsPressed) {
    start(1);
    eng::DrivingControls* controls = eng::DrivingControls::instance;
    ASSERT_NE(controls, nullptr);
    EXPECT_FALSE(controls->enabled());
    EXPECT_TRUE(active("HUD/MissionPanel"));
    EXPECT_TRUE(active("HUD/Caption"));
    pressStart();
    EXPECT_TRUE(controls->enabled());
    EXPECT_FALSE(active("HUD/MissionPanel"));
    EXPECT_FALSE(active("HUD/Caption"));
    EXPECT_FALSE(active("HUD/Fade"));
}

TEST_F(LevelRules, ApplicationPauseIsLoggedOnly) {
    start(1);
    eng::log().clearRecent();
    eng::engine().applicationPause(true);
    eng::engine().applicationPause(false);
    std::vector<std::string> lines;
    for (const auto& l : eng::log().recent())
        if (l.find("OnApplicationPause") != std::string::npos) lines.push_back(l);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("OnApplicationPause True"), std::string::npos);
    EXPECT_NE(lines[1].find("OnApplicationPause False"), std::string::npos);
    EXPECT_FALSE(MConstants::isGameOver);
}

TEST_F(LevelRules, TheGameplaySceneRunsAtTheSavedFrameRateCap) {
    struct Case {
        int saved;  // -2: nothing saved
        int target;
    } cases[] = {{-2, 30}, {30, 30}, {60, 60}, {0, -1}, {45, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saved);
        eng::settings().clear();
        if (c.saved != -2) eng::settings().setInt(FrameRateCap::kKey, c.saved);
        start(1);
        EXPECT_EQ(eng::Time::targetFrameRate(), c.target);
    }
    eng::settings().clear();
}

TEST_F(LevelRules, TheOrbitCameraHintShowsInLevelsOneToFive) {
    struct Case {
        int level;
        bool hint;
    } cases[] = {{1, true}, {5, true}, {6, false}, {12, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        start(1);
        MConstants::CurrentLevelNumber = c.level;  // the scene has five levels; the rule reads the number
        eng::FollowCamera::find()->setView(eng::CameraView::Orbit);
        EXPECT_EQ(active("HUD/Tutorial"), c.hint);
    }
}

TEST_F(LevelRules, WithoutAnAdNetworkNothingIsReadyAndNothingShows) {
    eng::SceneObject* o = eng::engine().persistentScene().createObject("Ads");
    AdsManager* ads = o->add<AdsManager>();
    EXPECT_EQ(AdsManager::instance, ads);
    EXPECT_FALSE(ads->isAdReady());
    EXPECT_FALSE(ads->isGamePlayAdReadyToShow());
    EXPECT_FALSE(ads->ShowPlacementAdForReset());
    ads->RequestBanner();
    ads->RemoveBanner();
    ads->RequestInterstitial();
    ads->ShowPlacementAd();
    ads->ShowRewardedAdd();  // no menu scene: the no-video pop-up is skipped
    AdsManager::isRevive = AdsManager::isUnLockLevel = true;
    ads->ResetBols();
    EXPECT_FALSE(AdsManager::isRevive);
    EXPECT_FALSE(AdsManager::isUnLockLevel);
    // A reward for nobody (no HUD, no menu) changes nothing.
    AdsManager::isRevive = true;
    ads->admobRewardedAdCallBack(true);
    ads->admobRewardedAdCallBack(false);
    EXPECT_FALSE(MConstants::isGameOver);
}

TEST_F(LevelRules, TheRewardGoesByPurpose) {
    ScriptedAds& ads = addAds(true);
    start(1);
    pressStart();
    // A garage reward or a level unlock never touches the level in play.
    AdsManager::isRevive = false;
    ads.admobRewardedAdCallBack(true);
    ads.admobRewardedAdCallBack(false);
    AdsManager::isUnLockLevel = true;
    ads.admobRewardedAdCallBack(true);
    EXPECT_FALSE(HudMenuManager::instance->revive);
    EXPECT_FALSE(active("HUD/LevelEnd"));
    // A revive paid while the level is running (it moved on meanwhile) is ignored.
    AdsManager::isUnLockLevel = false;
    AdsManager::isRevive = true;
    ads.admobRewardedAdCallBack(true);
    EXPECT_FALSE(HudMenuManager::instance->revive);
    // A failed revive ends the level.
    AdsManager::isUnLockLevel = false;
    AdsManager::isRevive = true;
    ads.admobRewardedAdCallBack(false);
    EXPECT_TRUE(active("HUD/LevelEnd"));
    EXPECT_TRUE(MConstants::isGameOver);
}

TEST_F(LevelRules, TheFacadeBecomesPersistentAndOutlivesTheScene) {
    start(1);
    eng::SceneObject* adsObject = eng::engine().activeScene()->createObject("Ads");
    adsObject->add<AdsManager>();
    eng::engine().frame(1.0f / 30.0f);
    start(1);
    ASSERT_NE(AdsManager::instance, nullptr);
    EXPECT_TRUE(AdsManager::instance->object().persistent());
}

}  // namespace

// The ways a level ends: the finish, a missed pick-up, water, a crate on the ground, the
// finish line (unarmed, with and without the explosion; armed, after parking), the last lap,
// giving up, and the revive offer with both of its outcomes.
#include "level/check_point_controller.h"
#include "level/explosion_controller.h"
#include "level/finish_line_controller.h"
#include "level/helper.h"
#include "level/level_outcome.h"
#include "level/timer.h"
#include "level_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/text.h"
#include "platform/vehicle/follow_camera.h"

namespace {

/// The level has ended and shows the level-end object (or not yet).
bool ended() { return eng::engine().find("HUD/LevelEnd")->activeInHierarchy(); }

TEST_F(LevelRules, ReachingTheFinishWinsAfterTwoSecondsAndFreezesTheVehicle) {
    start(1);
    pressStart();
    // Touching the finish decides the win at once, but the end comes in stages: effects now, the
    // freeze by 1.1 s, and the level end by 1.1 + 1.0 = 2.1 s. isGameOver stays false until that
    // last stage.
    driveTo({60, 1, 0});
    EXPECT_TRUE(MConstants::isPlayerWin);
    EXPECT_TRUE(active("CheckPoints/FinishFx"));
    EXPECT_TRUE(active("HUD/Fireworks"));
    EXPECT_FALSE(MConstants::isGameOver);
    step(1.1);
    EXPECT_TRUE(vehicle()->get<eng::Rigidbody>()->isKinematic());
    EXPECT_FALSE(ended());
    step(1.0);
    EXPECT_TRUE(MConstants::isGameOver);
    EXPECT_TRUE(ended());
    EXPECT_TRUE(MConstants::isPlayerWin);
}

TEST_F(LevelRules, CratesThrownOffByTheFreezeAfterTheFinishKeepTheWin) {
    start(1);
    pressStart();
    driveTo({60, 1, 0});
    auto& crates = VehicleSceneManager::instance->goodsList;
    ASSERT_FALSE(crates.empty());
    // Far from the vehicle, which stands at x = 60, so the crate drops to the ground inside the 2
    // s wait. In play the same fall would lose the level.
    crates[0]->object().transform.setPosition({10, 3, 10});  // lands on the ground meanwhile
    step(2.1);
    EXPECT_TRUE(ended());
    EXPECT_TRUE(MConstants::isPlayerWin);
}

TEST_F(LevelRules, GivingUpDuringTheFinishFireworksKeepsTheWin) {
    start(1);
    pressStart();
    driveTo({60, 1, 0});
    call("HUD", "GiveUp");  // the outcome is decided: nothing to give up
    step(2.1);
    EXPECT_TRUE(ended());
    EXPECT_TRUE(MConstants::isPlayerWin);
    // The give-up must not leave a cause behind either, or the level end could name a loss for a
    // won level.
    EXPECT_EQ(LevelOutcome::cause(), LossCause::None);
}

TEST_F(LevelRules, ReachingTheFinishOfAPickUpLevelWithoutThePickUpIsAMissedDelivery) {
    start(3);
    pressStart();
    // Level 3 has a pick-up, and going straight to the finish skips it. The end still takes the
    // usual 2 s, but as a loss.
    driveTo({60, 1, 0});
    step(2.1);
    EXPECT_TRUE(ended());
    EXPECT_FALSE(MConstants::isPlayerWin);
    EXPECT_TRUE(MConstants::isPassengerMissed);
}

TEST_F(LevelRules, DrivingIntoWaterLosesInEveryMode) {
    for (auto mode :
         {MConstants::GAME_MODES::LEVEL, MConstants::GAME_MODES::MOUNTAIN_LEVELS, MConstants::GAME_MODES::FREE}) {
        SCOPED_TRACE(static_cast<int>(mode));
        start(1, mode);
        pressStart();
        // Set by hand so that the false expected below can only come from the water clearing it.
        MConstants::isPlayerWin = true;
        driveTo({0, 1, 40});
        EXPECT_TRUE(MConstants::isGameOver);
        EXPECT_FALSE(MConstants::isPlayerWin);
        EXPECT_TRUE(ended());
        // It splashes, through the vehicle package's sources.
        eng::Transform* splash = vehicle()->transform.find("SplashSound");
        ASSERT_TRUE(splash);
        EXPECT_TRUE(splash->object().get<eng::AudioSource>()->isPlaying());
    }
}

TEST_F(LevelRules, AVehicleFallenOutOfTheWorldLosesAsACrash) {
    start(1);
    pressStart();
    // Preset to true, so the check below shows that the fall itself takes the win away.
    MConstants::isPlayerWin = true;
    // Off a broken ground it would fall for ever and the level never end.
    vehicle()->transform.setPosition({0, VehicleSceneManager::kFellOutOfTheWorld - 1.0f, 0});
    // One unit below the limit is enough, and the loss needs no waiting time beyond a few frames.
    step(0.1);
    EXPECT_TRUE(MConstants::isGameOver);
    EXPECT_FALSE(MConstants::isPlayerWin);
    EXPECT_TRUE(ended());
    EXPECT_EQ(LevelOutcome::current().reason, "You Crashed!");
}

TEST_F(LevelRules, ACrateFallingOnTheGroundLosesAfterTheCameraHasShownIt) {
    start(1);
    pressStart();
    auto& crates = VehicleSceneManager::instance->goodsList;
    ASSERT_EQ(crates.size(), 2u);
    // Gives the load time to settle, so that a crate touching the vehicle is shown not to count as
    // fallen.
    step(0.5);
    EXPECT_FALSE(MConstants::isGameOver);  // resting on the vehicle is fine
    crates[0]->object().transform.setPosition({10, 3, 10});
    // Dropped from a height of 3, the crate reaches the ground within this second, and the time it
    // is shown starts at that landing.
    step(1.0);
    // Lost at once (nothing else may end the level now), but first the crate is shown.
    EXPECT_TRUE(MConstants::isGameOver);
    EXPECT_FALSE(MConstants::isPlayerWin);
    EXPECT_TRUE(active("HUD/CrateFell"));
    EXPECT_TRUE(eng::FollowCamera::find()->watching());
    EXPECT_FALSE(ended());
    call("Vehicles", "PauseGame");
    EXPECT_FALSE(active("HUD/Pause")) << "the level is over: nothing to pause";
    // isGameOver is already set, so the finish has to ignore this entry. If it did not, the lost
    // level would turn into a win.
    driveTo({60, 1, 0});  // rolling on into the finish meanwhile changes nothing
    // Outlasts the rest of the time the crate is shown. Only then do the notice and the watching
    // camera go and the level end appear.
    step(1.6);
    EXPECT_TRUE(ended());
    EXPECT_FALSE(MConstants::isPlayerWin);
    EXPECT_FALSE(active("HUD/CrateFell"));
    EXPECT_FALSE(eng::FollowCamera::find()->watching());
    EXPECT_EQ(LevelOutcome::cause(), LossCause::CrateFell);
    EXPECT_EQ(LevelOutcome::detailText(), "A crate fell off the trolley.");
}

TEST_F(LevelRules, AnUnarmedFinishLineLosesAtOnceWithoutAnExplosion) {
    start(5);
    pressStart();
    // Both flags start out true so that the checks below prove that the loss clears them.
    MConstants::isPlayerWin = MConstants::isPassengerMissed = true;
    // The finish zone is at x = -30 and the checker that arms it at x = -60. Coming here first
    // means an unarmed crossing, and with no explosion in the scene the end needs no step.
    driveTo({-30, 1, 0});
    EXPECT_TRUE(ended());
    EXPECT_FALSE(MConstants::isPlayerWin);
    EXPECT_FALSE(MConstants::isPassengerMissed);
}

TEST_F(LevelRules, AnUnarmedFinishLineExplodesAndLosesFiveSecondsLater) {
    start(5);
    // An explodable prop: a hidden part, a thrown part and the effect.
    eng::SceneObject* prop = eng::engine().activeScene()->createObject("Prop");
    eng::SceneObject* hidden = eng::engine().activeScene()->createObject("Hidden", prop);
    eng::SceneObject* thrown = eng::engine().activeScene()->createObject("Thrown", prop);
    thrown->add<eng::Rigidbody>();
    eng::SceneObject* effect = eng::engine().activeScene()->createObject("Effect", prop);
    effect->setActive(false);
    // The presence of this component is what delays the loss: the same crossing without it ends
    // the level at once.
    auto* explosion = prop->add<ExplosionController>();
    explosion->partsToDeactive = {hidden};
    explosion->partsToExplode = {thrown};
    explosion->particle = effect;
    prop->transform.setPosition({-30, 0, 0});
    // Placed after the prop, because moving the parent afterwards would carry its child along.
    thrown->transform.setPosition({-30, 1, 1});
    pressStart();

    driveTo({-30, 1, 0});
    EXPECT_FALSE(hidden->activeSelf());
    EXPECT_TRUE(effect->activeInHierarchy());
    // The thrown part and the effect have left the prop, so its transform and active state no
    // longer govern them.
    EXPECT_EQ(thrown->transform.parent(), nullptr);
    EXPECT_EQ(effect->transform.parent(), nullptr);
    EXPECT_FALSE(MConstants::isPlayerWin);
    step(0.5);
    EXPECT_GT(glm::length(thrown->get<eng::Rigidbody>()->velocity()), 1.0f);
    // 0.5 + 4.0 = 4.5 s after the crossing the level is still open; the 0.7 s below takes it to
    // 5.2 s, past the five-second delay.
    step(4.0);
    EXPECT_FALSE(ended());
    step(0.7);
    EXPECT_TRUE(ended());
}

TEST_F(LevelRules, TheArmedFinishZoneStopsTheLevelThenCompletesItAfterParking) {
    start(5);
    pressStart();
    driveTo({-60, 1, 0});  // the checker arms the line and removes the hurdle
    EXPECT_TRUE(FinishLineController::instance->isValidFinishLineCrossing);
    EXPECT_FALSE(active("Level5/Hurdle"));
    step(0.5);
    driveTo({-30, 1, 0});
    // Here isGameOver means only that play is suspended. The level is neither won nor ended yet,
    // so code that reads the flag cannot take it as the final outcome.
    EXPECT_TRUE(MConstants::isGameOver);  // the clock stops while parking
    EXPECT_TRUE(active("HUD/Parking"));
    const float shown = Timer::Instance->tempTime;
    step(1.5);
    // Compared exactly, since a stopped clock must not move at all.
    EXPECT_EQ(Timer::Instance->tempTime, shown);
    EXPECT_TRUE(active("Level5/FinishLine/Cylinder"));
    step(0.7);  // parked for 2 s
    EXPECT_FALSE(active("Level5/FinishLine/Cylinder"));
    EXPECT_FALSE(active("HUD/Parking"));
    EXPECT_TRUE(MConstants::isPlayerWin);
    EXPECT_FALSE(ended());
    // Parking is followed by the normal finish delay, so the level end comes about 4 s after
    // entering the zone.
    step(2.1);
    EXPECT_TRUE(ended());
    EXPECT_TRUE(MConstants::isPlayerWin);
}

TEST_F(LevelRules, LeavingTheArmedFinishZoneEarlyPutsTheLevelBackInPlay) {
    start(5);
    pressStart();
    driveTo({-60, 1, 0});
    step(0.5);
    driveTo({-30, 1, 0});
    ASSERT_TRUE(MConstants::isGameOver);
    step(1.0);
    // Leaves after 1.0 s of the 2 s wait, which must cancel the wait and clear isGameOver again.
    driveTo({-30, 1, 30});  // out of the zone before its 2 s
    step(0.1);
    EXPECT_FALSE(MConstants::isGameOver);
    EXPECT_FALSE(active("HUD/Parking"));
    const float shown = Timer::Instance->tempTime;
    step(1.0);
    // The time grows here, so this level's clock counts up. Level 2's clock, used in the revive
    // test, counts down from its limit.
    EXPECT_GT(Timer::Instance->tempTime, shown) << "the clock runs again";
    // By now 4.1 s have passed since leaving, so a wait that had not been cancelled would have
    // completed the level long ago.
    step(3.0);
    EXPECT_FALSE(ended());
    EXPECT_TRUE(FinishLineController::instance->isValidFinishLineCrossing) << "still armed";

    // The next entry waits its 2 s afresh and completes the level.
    driveTo({-30, 1, 0});
    // A wait resumed from the earlier 1.0 s would be over by now. The parking panel still showing
    // proves that it began again from zero.
    step(1.5);
    EXPECT_TRUE(active("HUD/Parking"));
    step(0.7);
    EXPECT_TRUE(MConstants::isPlayerWin);
    step(2.1);
    EXPECT_TRUE(ended());
}

TEST_F(LevelRules, GivingUpWhileParkingKeepsTheLoss) {
    start(5);
    pressStart();
    driveTo({-60, 1, 0});
    step(0.5);
    driveTo({-30, 1, 0});
    // While parking nothing is won yet, so giving up counts, unlike during the fireworks after a
    // finish.
    call("HUD", "GiveUp");
    // Longer than the 2 s of parking and the 2 s finish delay together, so a wait still running
    // would have had time to turn the loss into a win.
    step(5.0);
    EXPECT_FALSE(MConstants::isPlayerWin);
    EXPECT_TRUE(ended());
}

TEST_F(LevelRules, LapRaceShowsEachLapAndEndsAfterTheLastOne) {
    start(5);
    pressStart();
    // Three laps take four crossings: the first only starts lap 1, and the race ends when the
    // count passes the limit, 4 > 3. That is why the last text reads "4/3 Lap".
    LevelsManager::instance->currentLevelsNumbersOfLaps = 3;
    const eng::Text* lap = find("HUD/LapText")->get<eng::Text>();
    const char* texts[] = {"1/3 Lap", "2/3 Lap", "3/3 Lap", "4/3 Lap"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(ended());
        // The checker has to come before the lap trigger on each round, because a crossing counts
        // only when armed.
        driveTo({-60, 1, 0});  // checker
        step(0.2);
        driveTo({-90, 1, 0});  // lap trigger
        EXPECT_EQ(lap->text, texts[i]);
        EXPECT_TRUE(active("HUD/LapNotice"));
        step(0.2);
        // The vehicle must be outside both triggers before the next round, or returning would not
        // be a new entry.
        driveTo({-75, 1, 20});  // clear of both
    }
    EXPECT_EQ(LevelsManager::instance->PlayerLaps, 4);
    EXPECT_EQ(LevelsManager::instance->PlayerPosition, 1);
    EXPECT_TRUE(ended());
    EXPECT_TRUE(MConstants::isPlayerWin);  // first over the line
    step(2.1);
    EXPECT_FALSE(active("HUD/LapNotice"));
}

TEST_F(LevelRules, LapTriggerCountsOnlyArmedCrossings) {
    start(5);
    pressStart();
    // Armed once, then driven over the lap trigger twice. The first crossing uses up the arming,
    // so the count stays at 1.
    driveTo({-60, 1, 0});
    step(0.2);
    for (int i = 0; i < 2; ++i) {
        driveTo({-90, 1, 0});
        step(0.2);
        driveTo({-75, 1, 20});
    }
    EXPECT_EQ(LevelsManager::instance->PlayerLaps, 1);
    EXPECT_EQ(find("HUD/LapText")->get<eng::Text>()->text, "1/2 Lap");
}

TEST_F(LevelRules, AnAIRacerFinishingFirstMakesTheRaceALoss) {
    start(5);
    pressStart();
    LevelsManager::instance->currentLevelsNumbersOfLaps = 1;
    eng::SceneObject* racer = find("Level5/Racer");
    // The racer is moved over the lap trigger without passing the checker, and its crossings still
    // count. With one lap set, the second crossing finishes its race, since 2 > 1.
    for (int i = 0; i < 2; ++i) {
        racer->transform.setPosition({-90, 1, 0});
        step(0.2);
        racer->transform.setPosition({-90, 1, 30});
        step(0.2);
    }
    EXPECT_EQ(LevelsManager::instance->totalVehicleReachedBeforePlayer, 1);
    for (int i = 0; i < 2; ++i) {
        driveTo({-60, 1, 0});
        step(0.2);
        driveTo({-90, 1, 0});
        step(0.2);
        driveTo({-75, 1, 20});
    }
    // One racer was in before the player, so the place is 1 + 1 = 2, and anything but first place
    // is a loss.
    EXPECT_EQ(LevelsManager::instance->PlayerPosition, 2);
    EXPECT_TRUE(ended());
    EXPECT_FALSE(MConstants::isPlayerWin);
}

TEST_F(LevelRules, GivingUpShowsTheLossAtOnceAndFreezesOneSecondLater) {
    start(1);
    pressStart();
    MConstants::isPlayerWin = true;
    call("HUD", "GiveUp");
    EXPECT_TRUE(ended());
    EXPECT_FALSE(MConstants::isPlayerWin);
    EXPECT_TRUE(MConstants::isGameOver);
    // The level end is already up while the vehicle still moves under physics; the freeze follows
    // on its own delay.
    EXPECT_FALSE(vehicle()->get<eng::Rigidbody>()->isKinematic());
    step(1.1);
    EXPECT_TRUE(vehicle()->get<eng::Rigidbody>()->isKinematic());
}

TEST_F(LevelRules, GameOverActsOncePerLevel) {
    start(1);
    pressStart();
    MConstants::isPlayerWin = false;
    HudMenuManager::instance->GameOver();
    EXPECT_TRUE(ended());
    // Hidden by hand so that a second GameOver that acted again would show itself by bringing the
    // object back. The flag is flipped as well, so a changed outcome is no reason to act twice.
    find("HUD/LevelEnd")->setActive(false);
    MConstants::isPlayerWin = true;
    HudMenuManager::instance->GameOver();
    EXPECT_FALSE(ended());
}

TEST_F(LevelRules, ALossWithoutARewardedAdShowsTheLevelEndAtOnce) {
    addAds(false);
    start(1);
    pressStart();
    // Stands for a purpose left set from before. With no ad ready, the loss has to clear it, or a
    // later reward would be taken for a revive.
    AdsManager::isRevive = true;
    driveTo({0, 1, 40});
    EXPECT_TRUE(ended());
    EXPECT_FALSE(active("HUD/RevivePopup"));
    EXPECT_FALSE(AdsManager::isRevive);  // the purpose was cleared
}

/// A lost level with a rewarded ad ready: the revive is offered and the player watches.
class Revive : public LevelRules {
protected:
    void loseToAFallenCrate() {
        auto& crates = VehicleSceneManager::instance->goodsList;
        ASSERT_FALSE(crates.empty());
        crates[0]->object().transform.setPosition({10, 3, 10});
        // One second for the fall plus the time the crate is shown. A failed ASSERT in here leaves
        // only this helper, and the calling test goes on.
        step(1.0 + HudMenuManager::instance->crateShownSeconds);  // lands, and is shown
        ASSERT_TRUE(MConstants::isGameOver);
    }
};

TEST_F(Revive, ALossOffersTheReviveAndWatchingItReturnsToTheLastCheckpoint) {
    ScriptedAds& ads = addAds(true);
    start(2);  // 90 s
    pressStart();
    driveTo({20, 1, 0});  // CP1 becomes the reset point
    // Runs the clock down by 30 s, so that finding 90 again after the revive proves a full reset.
    step(30.0);
    loseToAFallenCrate();
    EXPECT_TRUE(active("HUD/RevivePopup"));
    EXPECT_FALSE(ended());
    EXPECT_FALSE(active("HUD/ResetBtn"));

    call("HUD", "VedioAddRevive");
    EXPECT_FALSE(active("HUD/RevivePopup"));
    // The purpose must be set before the reward arrives, because the callback decides by this flag
    // what the reward is for. It is cleared once used.
    EXPECT_TRUE(AdsManager::isRevive);
    ads.admobRewardedAdCallBack(true);  // watched to the end

    EXPECT_FALSE(MConstants::isGameOver);
    EXPECT_TRUE(HudMenuManager::instance->revive);
    EXPECT_FALSE(AdsManager::isRevive);
    EXPECT_NEAR(Timer::Instance->tempTime, 90.0f, 0.1f);  // the full limit again
    const eng::vec3 at = vehicle()->transform.position();
    EXPECT_NEAR(at.x, 20.0f, 0.01f);
    EXPECT_NEAR(at.y, 4.0f, 0.01f);  // 3 units above the checkpoint
    EXPECT_TRUE(VehicleSceneManager::instance->goodsList.empty());

    // The clock runs again; the new load comes 4 s later, and falling crates no longer count.
    step(4.2);
    // 90 - 4.2 = 85.8, just under the bound, so the clock has been running since the revive and
    // did not wait for the new load.
    EXPECT_LT(Timer::Instance->tempTime, 86.0f);
    ASSERT_EQ(VehicleSceneManager::instance->goodsList.size(), 2u);
    VehicleSceneManager::instance->goodsList[0]->object().transform.setPosition({10, 3, 10});
    step(1.0);
    EXPECT_FALSE(MConstants::isGameOver);

    // Another way to lose still ends the level, and can offer the revive again.
    driveTo({0, 1, 40});
    EXPECT_TRUE(MConstants::isGameOver);
    EXPECT_TRUE(active("HUD/RevivePopup"));
}

TEST_F(Revive, TheDirectionArrowComesBackAfterARevive) {
    ScriptedAds& ads = addAds(true);
    start(2);
    eng::SceneObject* arrow = eng::engine().activeScene()->createObject("Arrow");
    auto* helper = arrow->add<Helper>();
    pressStart();
    step(0.1);
    loseToAFallenCrate();
    // The arrow gets a few frames to notice the lost level and hide itself.
    step(0.1);
    EXPECT_FALSE(arrow->activeSelf());
    call("HUD", "VedioAddRevive");
    ads.admobRewardedAdCallBack(true);
    step(0.1);
    EXPECT_TRUE(arrow->activeSelf());
    EXPECT_EQ(helper->Target, CheckPointController::instance->targetCheckPoint);
    // Needed beside the equality above, which would also hold if both targets were null.
    EXPECT_NE(helper->Target, nullptr);
}

TEST_F(Revive, AReviveAfterAMissedPickUpSendsThePlayerBackForItAndTheLevelCanBeWon) {
    ScriptedAds& ads = addAds(true);
    start(3);
    pressStart();
    driveTo({60, 1, 0});  // straight to the finish, without the pick-up
    step(2.1);
    ASSERT_TRUE(MConstants::isPassengerMissed);
    ASSERT_TRUE(active("HUD/RevivePopup"));
    call("HUD", "VedioAddRevive");
    ads.admobRewardedAdCallBack(true);

    EXPECT_FALSE(MConstants::isPassengerMissed);
    EXPECT_FALSE(MConstants::isGameOver);
    // The finish effects were switched on by the crossing that missed the pick-up, so the revive
    // has to undo them along with the flags.
    EXPECT_FALSE(active("HUD/Fireworks"));
    EXPECT_FALSE(active("CheckPoints/FinishFx"));
    EXPECT_TRUE(active("CheckPoints/Finish")) << "the finish is in play again";
    // The chain starts over from its start checkpoint (this scene's zone is off the chain).
    EXPECT_EQ(CheckPointController::instance->resetPoint, find("CheckPoints/CP1"));
    EXPECT_EQ(CheckPointController::instance->targetCheckPoint, find("CheckPoints/CP1/Target"));
    // CP1 lies at (20, 1, 0), and the vehicle is set down 3 units above it, at y = 4.
    EXPECT_NEAR(glm::distance(vehicle()->transform.position(), eng::vec3(20, 4, 0)), 0.0f, 1e-3f);

    step(1.5);
    driveTo({-20, 1, 20});  // the pick-up
    // Being at the pick-up is not enough: the vehicle stays there while the pick-up completes.
    step(3.0);
    ASSERT_TRUE(MConstants::isPassengerPicked);
    // The checkpoints are taken in their order again, at x = 20 and 40, before the finish at 60.
    driveTo({20, 1, 0});
    driveTo({40, 1, 0});
    driveTo({60, 1, 0});
    step(2.1);
    EXPECT_TRUE(ended());
    EXPECT_TRUE(MConstants::isPlayerWin);
}

TEST_F(Revive, NotWatchingToTheEndShowsTheLevelEnd) {
    ScriptedAds& ads = addAds(true);
    start(1);
    pressStart();
    loseToAFallenCrate();
    call("HUD", "VedioAddRevive");
    // An unfinished ad shows the level end directly from the callback, with no further step, and
    // the level stays lost.
    ads.admobRewardedAdCallBack(false);
    EXPECT_TRUE(MConstants::isGameOver);
    EXPECT_TRUE(ended());
    EXPECT_FALSE(HudMenuManager::instance->revive);
}

TEST_F(Revive, AWonLevelIsNeverOfferedARevive) {
    // An ad is ready, so its absence cannot be what keeps the offer away.
    addAds(true);
    start(1);
    pressStart();
    driveTo({60, 1, 0});
    step(2.1);
    EXPECT_TRUE(ended());
    EXPECT_FALSE(active("HUD/RevivePopup"));
}

}  // namespace

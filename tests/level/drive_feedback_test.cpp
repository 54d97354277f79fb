// What the HUD tells the driver: the speed, crates and coins read-out with the load-shift
// warning, the wrong-way notice (and the missed gate, kept off the gate), the parking progress,
// and free drive's flip of a tipped-over vehicle.
#include "level/check_point_controller.h"
#include "level/clear_of_next_gate.h"
#include "level/coin_collector.h"
#include "level/drive_info_panel.h"
#include "level/finish_line_controller.h"
#include "level/levels_manager.h"
#include "level/minimap_route.h"
#include "level/parking_progress_bar.h"
#include "level/vehicle_righting.h"
#include "level/wrong_way_watch.h"
#include "level_fixture.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/polyline.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/vehicle/minimap.h"

namespace {

class DriveFeedback : public LevelRules {
protected:
    eng::SceneObject* make(const std::string& name, eng::SceneObject* parent = nullptr) {
        return eng::engine().activeScene()->createObject(name, parent);
    }
    /// The read-out panel on the fixture's HUD.
    DriveInfoPanel* panel() {
        eng::SceneObject* root = make("DriveInfo", find("HUD"));
        auto* p = root->add<DriveInfoPanel>();
        p->speedText = make("Speed", root)->add<eng::Text>();
        p->cratesText = make("Crates", root)->add<eng::Text>();
        p->cratesPanel = p->cratesText->object().transform.parent() ? &p->cratesText->object() : nullptr;
        p->shiftWarning = make("Shift", root);
        return p;
    }
    /// The coin counter of `p`: a panel at its own place under the crate counter's.
    void addCoinCounter(DriveInfoPanel* p) {
        p->cratesPanel->add<eng::UIRect>()->anchoredPosition = {24, -188};
        eng::SceneObject* coins = make("Coins", &p->object());
        coins->add<eng::UIRect>()->anchoredPosition = {24, -252};
        p->coinsPanel = coins;
        p->coinsText = make("Value", coins)->add<eng::Text>();
    }
    /// A coin trigger at `at`, and the scene's coin effect.
    void coinAt(eng::vec3 at) {
        if (!LevelsManager::instance->coinsAnim) LevelsManager::instance->coinsAnim = make("CoinFx");
        eng::SceneObject* coin = make("Coin");
        coin->transform.setPosition(at);
        auto* trigger = coin->add<eng::SphereCollider>();
        trigger->isTrigger = true;
        trigger->refresh();
        coin->add<CoinCollector>();
    }
    /// Runs `seconds` with the vehicle's body moving at `v` (the fixture's box vehicle has no wheels).
    void slide(eng::vec3 v, double seconds) {
        auto* body = vehicle()->get<eng::Rigidbody>();
        for (double t = 0.0; t < seconds; t += 0.02) {
            body->setVelocity(v);
            eng::engine().frame(0.02f);
        }
    }
};

TEST_F(DriveFeedback, TheReadOutShowsTheSpeedAndTheCratesLeft) {
    start(1);
    DriveInfoPanel* p = panel();
    pressStart();
    step(1.0);
    EXPECT_EQ(p->speedText->text, "0");
    EXPECT_EQ(p->cratesText->text, "2/2");
    EXPECT_TRUE(p->cratesPanel->activeSelf());

    vehicle()->get<eng::VehicleController>()->speed = 23.6f;  // as the vehicle package measures it
    p->onFrame();
    EXPECT_EQ(p->speedText->text, "24");

    // After a revive crates may fall without ending the level: the count goes down.
    HudMenuManager::instance->revive = true;
    VehicleSceneManager::instance->goodsList[0]->object().transform.setPosition({10, 3, 10});
    step(1.0);
    EXPECT_EQ(DriveInfoPanel::cratesLeft(), 1);
    EXPECT_EQ(p->cratesText->text, "1/2");

    start(3);  // a pick-up level: no load yet, no counter
    p = panel();
    step(0.1);
    EXPECT_FALSE(p->cratesPanel->activeSelf());
}

TEST_F(DriveFeedback, TheCoinCounterShowsTheGoldOfTheCoinsPickedUpAndTakesTheCratesPlaceWithoutALoad) {
    addStore();
    start(1);
    DriveInfoPanel* p = panel();
    addCoinCounter(p);
    pressStart();
    coinAt({0, 1, 30});
    coinAt({0, 1, 60});
    step(0.2);
    EXPECT_FALSE(p->coinsPanel->activeSelf()) << "no coin yet";

    driveTo({0, 1, 30});
    driveTo({0, 1, 60});
    driveTo({0, 1, 30});  // a coin pays once
    step(0.1);
    EXPECT_TRUE(p->coinsPanel->activeSelf());
    EXPECT_EQ(p->coinsText->text, "+20");
    EXPECT_EQ(p->coinsPanel->get<eng::UIRect>()->anchoredPosition, eng::vec2(24, -252)) << "under the crates";

    start(3);  // a pick-up level: no load yet, so the coins sit where the crates would
    p = panel();
    addCoinCounter(p);
    pressStart();
    coinAt({0, 1, 30});
    driveTo({0, 1, 30});
    step(0.1);
    EXPECT_EQ(p->coinsText->text, "+10") << "each drive counts its own coins";
    EXPECT_FALSE(p->cratesPanel->activeSelf());
    EXPECT_EQ(p->coinsPanel->get<eng::UIRect>()->anchoredPosition, eng::vec2(24, -188));
}

TEST_F(DriveFeedback, ACrateSlidingOnTheBedWarnsForAMomentButNotWhileTheLoadSettles) {
    start(1);
    DriveInfoPanel* p = panel();
    pressStart();
    // Settling: a freshly placed load gives no warning.
    VehicleSceneManager::instance->goodsList[0]->setVelocity({0.8f, 0, 0});
    step(0.1);
    EXPECT_FALSE(p->shiftWarning->activeSelf());
    step(1.6);
    EXPECT_FALSE(p->shiftWarning->activeSelf());
    eng::Rigidbody* crate = VehicleSceneManager::instance->goodsList[1];
    EXPECT_LT(p->shift(), 1.0f) << "a load at rest does not shift";

    crate->setVelocity({0.6f, 0, 0});  // across the bed
    eng::engine().frame(0.02f);
    EXPECT_TRUE(p->shiftWarning->activeSelf());
    step(1.0);
    EXPECT_TRUE(p->shiftWarning->activeSelf());
    step(0.7);
    EXPECT_FALSE(p->shiftWarning->activeSelf()) << "the warning is short";

    crate->setAngularVelocity({0, 0, 3});  // tipping
    eng::engine().frame(0.02f);
    EXPECT_TRUE(p->shiftWarning->activeSelf());
}

TEST_F(DriveFeedback, DrivingAwayFromTheNextCheckpointShowsTheWrongWayUntilTurningBack) {
    start(1);
    eng::SceneObject* notice = make("WrongWay", find("HUD"));
    notice->setActive(false);
    HudMenuManager::instance->wrongWay = notice;
    auto* watch = find("HUD")->add<WrongWayWatch>();
    pressStart();
    // The next checkpoint's target is at +X; driving to -X for a while is the wrong way.
    slide({-4, 0, 0}, 2.0);
    EXPECT_FALSE(notice->activeSelf()) << "too soon";
    slide({-4, 0, 0}, 1.2);
    EXPECT_TRUE(notice->activeSelf());
    EXPECT_TRUE(watch->showing());
    slide({0, 0, 0}, 1.0);
    EXPECT_TRUE(notice->activeSelf()) << "standing still is not turning back";
    slide({4, 0, 0}, 0.7);
    EXPECT_FALSE(notice->activeSelf());
    // Driving across the line to the checkpoint is not the wrong way either.
    slide({0, 0, 4}, 4.0);
    EXPECT_FALSE(notice->activeSelf());
}

TEST_F(DriveFeedback, DrivingOnPastACheckpointBesideItSaysTheGateWasMissed) {
    start(1);
    eng::SceneObject* notice = make("WrongWay", find("HUD"));
    notice->setActive(false);
    HudMenuManager::instance->wrongWay = notice;
    auto* said = make("Text", notice)->add<eng::Text>();
    HudMenuManager::instance->wrongWayText = said;
    auto* watch = find("HUD")->add<WrongWayWatch>();
    pressStart();
    HudMenuManager::instance->revive = true;  // the sudden turns throw the load: it must not end the level
    // The first checkpoint spans z -5..5 at x = 20, 18 m on from the start: pass it at z = 10.
    driveTo({2, 1, 10});
    slide({4, 0, 0}, 5.2);  // to x = 23: just past it, closing on it and then leaving it
    EXPECT_FALSE(notice->activeSelf()) << "not far enough past it yet";
    slide({4, 0, 0}, 1.6);
    ASSERT_TRUE(notice->activeSelf()) << "driving on past it for 1.5 s";
    EXPECT_TRUE(watch->showingMissed());
    EXPECT_EQ(said->text, "Missed a gate: go back");
    slide({-4, 0, 0}, 0.7);
    EXPECT_FALSE(notice->activeSelf()) << "heading back to it";
    // Short of the checkpoint, driving away is the plain wrong way, and says so.
    driveTo({2, 1, 10});
    slide({-4, 0, 0}, 3.2);
    ASSERT_TRUE(notice->activeSelf());
    EXPECT_FALSE(watch->showingMissed());
    EXPECT_EQ(said->text, "WRONG WAY!");
}

TEST_F(DriveFeedback, TheWrongWayNoticeMovesOffTheNextGate) {
    start(1);
    eng::SceneObject* canvas = make("Notices");
    canvas->add<eng::Canvas>();
    eng::SceneObject* notice = make("WrongWay", canvas);
    auto* rect = notice->add<eng::UIRect>();
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->sizeDelta = {200, 60};
    auto* clear = notice->add<ClearOfNextGate>();
    clear->otherPlace = {1100, 40};
    pressStart();
    step(0.5);
    // Where the camera sees the next gate (its box at x = 20): the notice's place there is taken.
    const eng::Camera* camera = eng::Camera::main();
    ASSERT_NE(camera, nullptr);
    const eng::vec3 gate = camera->worldToViewportPoint({20, 1, 0}, 1280.0f / 720.0f);
    ASSERT_GT(gate.z, 0.0f);
    const eng::vec2 onGate(gate.x * 1280.0f, gate.y * 720.0f);  // canvas units from the bottom left
    for (const auto& [place, moved] : {std::pair{onGate, true}, std::pair{eng::vec2(1180, 680), false}}) {
        rect->anchoredPosition = place;
        clear->onCreate();  // authored there
        step(0.1);
        EXPECT_EQ(rect->anchoredPosition, moved ? clear->otherPlace : place) << place.x << ", " << place.y;
    }
}

TEST_F(DriveFeedback, TheMinimapShowsTheWayFromTheVehicleThroughTheNextGates) {
    start(1);
    pressStart();
    eng::SceneObject* map = make("Minimap");
    auto* minimap = map->add<eng::Minimap>();
    minimap->target = vehicle();  // it starts at (2, 0, 0) facing +X, the chain's way
    minimap->viewSize = 100.0f;
    auto* route = map->add<MinimapRoute>();
    route->line = make("Route")->add<eng::Polyline>();
    step(0.1);
    // The vehicle in the middle, the gates at x = 20, 40 and the finish at 60 straight up the map
    // (its top is the heading), a fifth of it further each.
    const auto& points = route->line->points;
    ASSERT_EQ(points.size(), 4u);
    const eng::vec2 from = points[0];
    EXPECT_NEAR(from.x, 0.5f, 0.02f);
    EXPECT_NEAR(from.y, 0.5f, 0.02f);
    for (size_t i = 1; i < points.size(); ++i) {
        EXPECT_NEAR(points[i].x, from.x, 0.03f) << i;
        EXPECT_NEAR(points[i].y - points[i - 1].y, 0.2f, 0.03f) << i;
    }
    // Past the first gate two remain; a gate to the right of the vehicle lies right on the map.
    driveTo({20, 1, 0});
    step(0.1);
    EXPECT_EQ(points.size(), 3u) << "the next gate and the finish";
    CheckPointController::instance->targetCheckPoint->transform.setPosition({22, 1, -30});  // -Z: the right of +X
    step(0.1);
    EXPECT_GT(points[1].x, 0.7f);
    // The level over, nothing to show.
    call("HUD", "GiveUp");
    step(0.1);
    EXPECT_TRUE(points.empty());
}

TEST_F(DriveFeedback, ThereIsNoWrongWayBeforeTheStartOrAfterTheEnd) {
    start(1);
    eng::SceneObject* notice = make("WrongWay", find("HUD"));
    notice->setActive(false);
    HudMenuManager::instance->wrongWay = notice;
    find("HUD")->add<WrongWayWatch>();
    slide({-4, 0, 0}, 4.0);
    EXPECT_FALSE(notice->activeSelf()) << "before START";
    pressStart();
    slide({-4, 0, 0}, 3.5);
    ASSERT_TRUE(notice->activeSelf());
    call("HUD", "GiveUp");
    step(0.1);
    EXPECT_FALSE(notice->activeSelf());
}

TEST_F(DriveFeedback, TheParkingBarFillsOverTheTwoSecondsOfTheFinishZone) {
    start(5);
    eng::SceneObject* parking = find("HUD/Parking");
    auto* bar = parking->add<ParkingProgressBar>();
    bar->fill = make("Fill", parking)->add<eng::Image>();
    pressStart();
    driveTo({-60, 1, 0});
    step(0.5);
    driveTo({-30, 1, 0});
    step(1.0);
    EXPECT_NEAR(bar->fill->fillAmount(), 0.5f, 0.05f);
    step(0.8);
    EXPECT_GT(bar->fill->fillAmount(), 0.85f);
}

class Righting : public DriveFeedback {
protected:
    VehicleRighting* righting() {
        eng::SceneObject* root = make("Righting", find("HUD"));
        auto* r = root->add<VehicleRighting>();
        r->button = make("FlipButton", root);
        return r;
    }
    void tipOver() {
        eng::Transform& t = vehicle()->transform;
        t.setRotation(eng::fromEuler(0, 30, 170));  // on its roof, heading 30 degrees
        vehicle()->get<eng::Rigidbody>()->setVelocity(eng::vec3(0.0f));
    }
};

TEST_F(Righting, InFreeDriveATippedVehicleGetsTheFlipButtonAndIsPutBackOnItsWheels) {
    start(1, MConstants::GAME_MODES::FREE);
    VehicleRighting* r = righting();
    step(0.1);
    EXPECT_FALSE(r->button->activeSelf());
    tipOver();
    step(0.5);
    EXPECT_TRUE(r->tipped());
    EXPECT_FALSE(r->button->activeSelf()) << "not at the first wobble";
    tipOver();
    step(0.7);
    ASSERT_TRUE(r->button->activeSelf());

    const eng::vec3 before = vehicle()->transform.position();
    r->RightVehicle();
    EXPECT_FALSE(r->button->activeSelf());
    EXPECT_NEAR(vehicle()->transform.up().y, 1.0f, 1e-4f);
    EXPECT_NEAR(vehicle()->transform.position().y, before.y + r->lift, 1e-4f);
    const eng::vec3 fwd = vehicle()->transform.forward();
    EXPECT_NEAR(glm::degrees(std::atan2(fwd.x, fwd.z)), 30.0f, 1.0f) << "the heading it had";
    step(1.0);
    EXPECT_FALSE(r->tipped());

    // The R key does the same.
    tipOver();
    step(0.1);
    eng::engine().input.setKey(eng::Key::R, true);
    step(0.05);
    eng::engine().input.setKey(eng::Key::R, false);
    EXPECT_NEAR(vehicle()->transform.up().y, 1.0f, 0.05f);
}

TEST_F(Righting, LevelModesKeepTheirResetInstead) {
    start(1);
    VehicleRighting* r = righting();
    tipOver();
    step(1.5);
    EXPECT_FALSE(r->button->activeSelf());
}

}  // namespace

// Coins, hazards and vehicle props: coins paying once, obstacles and computer-driven vehicles
// created at their points, brake lights, layer distances, skid marks, the hood view, the
// sensitivity slider and the traffic start-up.
#include <map>

#include "level/coin_collector.h"
#include "level/custom_skid_marks.h"
#include "level/enemy_self_creater.h"
#include "level/hood_camera_manager.h"
#include "level/hurdle_creator.h"
#include "level/layer_culling_script.h"
#include "level/lights_controller.h"
#include "level/sensitivity_controller2.h"
#include "level/traffic_start_up.h"
#include "level_fixture.h"
#include "platform/core/random.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/slider.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/driving_controls.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/skid_marks.h"
#include "platform/vehicle/traffic_system.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/waypoint_route.h"

/// Counts how often its object is switched on.
class EnableCounter : public eng::Component {
    TRACTOR_COMPONENT(EnableCounter)
public:
    int enables = 0;
    // Adding the component to an active object already counts as one, so later switches are
    // counted on top of that.
    void onEnable() override { ++enables; }
};
void EnableCounter::reflect(eng::Reflect<EnableCounter>&) {}
TRACTOR_REGISTER(EnableCounter);

namespace {

// Builds the props in code inside the running level. Call start() before these helpers: they
// create objects in the active scene, and coinAt also reads LevelsManager::instance.
class Props : public LevelRules {
protected:
    static void makeTrigger(eng::Collider* c) {
        c->isTrigger = true;
        // The flag is set on a collider that already exists, so refresh() has to follow for it to
        // take effect.
        c->refresh();
    }
    eng::SceneObject* make(const std::string& name, eng::SceneObject* parent = nullptr) {
        return eng::engine().activeScene()->createObject(name, parent);
    }
    /// A coin trigger at `p`, and the scene's coin effect.
    CoinCollector* coinAt(eng::vec3 p) {
        // All coins share one effect object, made with the first coin. It begins switched off, so
        // finding it active later means a coin was collected.
        if (!LevelsManager::instance->coinsAnim) {
            eng::SceneObject* fx = make("CoinFx");
            fx->setActive(false);
            LevelsManager::instance->coinsAnim = fx;
        }
        eng::SceneObject* coin = make("Coin");
        coin->transform.setPosition(p);
        makeTrigger(coin->add<eng::SphereCollider>());
        return coin->add<CoinCollector>();
    }
    /// A template root: kept under a switched-off parent, as template files are, so it does not
    /// run itself while its copies do.
    eng::SceneObject* templateRoot(const std::string& name) {
        // The parent is switched off before any template is put under it, so no template component
        // gets to run. One parent serves all the templates of a test.
        if (!templates_) {
            templates_ = make("Templates");
            templates_->setActive(false);
        }
        return make(name, templates_);
    }
    int lines(const std::string& text) const {
        int n = 0;
        // Counts log lines, not occurrences: a line that holds the text twice still adds one. A
        // result of 1 after several frames shows that a message is not repeated per frame.
        for (const auto& l : eng::log().recent()) n += l.find(text) != std::string::npos;
        return n;
    }
    eng::SceneObject* templates_ = nullptr;
};

TEST_F(Props, ACoinPaysTenGoldOnceSavesAndPlaysItsEffectForOneSecond) {
    PlayerDataController& store = addStore();
    start(1);
    pressStart();
    const int gold = store.playerData.PlayerGold;
    CoinCollector* coin = coinAt({0, 1, 30});
    // A second player collider: both enter the coin in the same physics step.
    eng::SceneObject* nose = make("Nose", vehicle());
    // The tag makes this child count as the player, so the coin gets two entries before it can be
    // gone and has to ignore the second.
    nose->tag = "PlayerCollider";
    makeTrigger(nose->add<eng::BoxCollider>());
    driveTo({0, 1, 30});

    EXPECT_EQ(store.playerData.PlayerGold, gold + 10);
    EXPECT_FALSE(coin->object().activeSelf());
    eng::SceneObject* fx = LevelsManager::instance->coinsAnim;
    EXPECT_TRUE(fx->activeSelf());
    // The effect is moved to one unit above the coin, from height 1 to 2.
    EXPECT_NEAR(glm::distance(fx->transform.position(), eng::vec3(0, 2, 30)), 0.0f, 1e-4f);
    // Clearing the gold in memory first means the expected sum can only come from the stored
    // record.
    store.playerData.PlayerGold = 0;
    store.Load();  // what was saved
    EXPECT_EQ(store.playerData.PlayerGold, gold + 10);

    // 0.9 s and then 1.1 s lie on either side of the effect's one second.
    step(0.9);
    EXPECT_TRUE(fx->activeSelf());
    step(0.2);
    EXPECT_FALSE(fx->activeSelf());
    // Leaving and coming back makes a fresh entry at the same place, which must not pay again.
    driveTo({0, 1, 0});
    driveTo({0, 1, 30});
    EXPECT_EQ(store.playerData.PlayerGold, gold + 10);
}

// Without the time driveTo takes, the second coin is hit at 0.6 s. At 1.1 s the first coin's timer
// would have ended the effect, but it must last until 1.6 s, and the final check is at 1.7 s. A
// new coin therefore has to replace the earlier switch-off.
TEST_F(Props, ALaterCoinKeepsItsEffectForItsFullSecond) {
    addStore();
    start(1);
    pressStart();
    coinAt({0, 1, 30});
    coinAt({0, 1, 60});
    driveTo({0, 1, 30});
    step(0.6);
    driveTo({0, 1, 60});
    step(0.5);  // the first coin's second is over
    EXPECT_TRUE(LevelsManager::instance->coinsAnim->activeSelf());
    step(0.6);
    EXPECT_FALSE(LevelsManager::instance->coinsAnim->activeSelf());
}

TEST_F(Props, ACoinWithoutAProgressStoreShowsTheEffectAndPaysNothing) {
    start(1);
    CoinCollector* coin = coinAt({0, 1, 30});
    driveTo({0, 1, 30});
    // The coin still counts as collected, so a missing store changes the payment only.
    EXPECT_TRUE(coin->collected());
    EXPECT_TRUE(LevelsManager::instance->coinsAnim->activeSelf());
}

TEST_F(Props, OnlyThePlayerCollectsACoin) {
    addStore();
    start(1);
    CoinCollector* coin = coinAt({0, 1, 30});
    eng::SceneObject* car = make("Car");
    car->add<eng::BoxCollider>();
    // The body lets the untagged car touch the trigger as a moving object would, and without
    // gravity it stays on the coin for the whole check.
    car->add<eng::Rigidbody>()->setUseGravity(false);
    car->transform.setPosition({0, 1, 30});
    step(0.1);
    EXPECT_TRUE(coin->object().activeSelf());
}

TEST_F(Props, AnObstacleIsCreatedAtItsPointAndAnEmptyPointLogsOnce) {
    start(1);
    eng::SceneObject* barrier = templateRoot("Barrier");
    // The child shows that the copy takes the template's whole tree and not just its root.
    make("Plank", barrier);
    eng::SceneObject* point = make("HurdlePoint");
    point->transform.setPositionAndRotation({5, 0, 12}, eng::fromEuler(0, 30, 0));
    auto* hurdle = point->add<HurdleCreator>();
    hurdle->eneyVehicle = {barrier, ""};
    auto* empty = make("EmptyPoint")->add<HurdleCreator>();
    step(0.1);

    ASSERT_NE(hurdle->created(), nullptr);
    // The template sits under a switched-off parent, yet its copy has to come up active.
    EXPECT_TRUE(hurdle->created()->activeSelf());
    EXPECT_NE(hurdle->created()->transform.find("Plank"), nullptr);
    EXPECT_NEAR(glm::distance(hurdle->created()->transform.position(), eng::vec3(5, 0, 12)), 0.0f, 1e-4f);
    // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(hurdle->created()->transform.rotation(), point->transform.rotation())), 1.0f, 1e-4f);
    EXPECT_EQ(empty->created(), nullptr);
    EXPECT_EQ(lines("no obstacle template"), 1);
}

TEST_F(Props, AnObstacleAtRestFarFromThePlayerIsPutToSleep) {
    start(1);
    // One body without gravity that turns on its spot, as a cone rocking on a crease of the
    // ground does: Bullet keeps it awake for ever.
    eng::SceneObject* spinner = templateRoot("Spinner");
    // The body is on a child, not on the template root, so the creator has to look for bodies
    // below the object it made.
    eng::SceneObject* part = make("Part", spinner);
    part->add<eng::BoxCollider>();
    part->add<eng::Rigidbody>()->setUseGravity(false);
    // The offsets are taken from where the player stands now, and the 20 units of height keep the
    // spinners clear of the ground and of the vehicle.
    const eng::vec3 player = vehicle()->transform.position();
    struct Case {
        const char* name;
        eng::vec3 offset;    // from the player
        eng::vec3 velocity;  // m/s
        bool asleep;
    };
    const Case cases[] = {
        {"far and turning on its spot", {0, 20, 150}, {0, 0, 0}, true},
        {"far and drifting away slowly", {0, 20, -150}, {0, 0, -0.2f}, false},
        {"beside the player", {0, 20, 20}, {0, 0, 0}, false},
    };
    std::vector<HurdleCreator*> hurdles;
    for (const Case& c : cases) {
        eng::SceneObject* point = make(c.name);
        point->transform.setPosition(player + c.offset);
        hurdles.push_back(point->add<HurdleCreator>());
        hurdles.back()->eneyVehicle = {spinner, ""};
    }
    // The copies exist only after a few frames, so their velocities are set afterwards.
    step(0.1);
    for (size_t i = 0; i < hurdles.size(); ++i) {
        auto* body = hurdles[i]->created()->getInChildren<eng::Rigidbody>();
        // All three turn alike, so only the distance and the drift can explain why one sleeps and
        // the others do not.
        body->setAngularVelocity({0, 2, 0});
        body->setVelocity(cases[i].velocity);
    }
    // In 5 s the slow one drifts up to 0.2 x 5 = 1 metre, and that must keep it awake although it
    // is as far away as the sleeping one.
    step(5.0);
    for (size_t i = 0; i < hurdles.size(); ++i) {
        const auto* body = hurdles[i]->created()->getInChildren<eng::Rigidbody>();
        EXPECT_EQ(body->isSleeping(), cases[i].asleep) << cases[i].name;
        if (cases[i].asleep) {
            // The sleeping body must also have been stopped near its own point, not after
            // wandering off.
            EXPECT_LT(glm::distance(body->transform().position(), player + cases[i].offset), HurdleCreator::kRestDrift)
                << cases[i].name;
        }
    }
}

TEST_F(Props, AnAIVehicleIsOneOfItsTemplatesOneUnitAboveItsPointOnItsRoute) {
    start(1);
    std::vector<eng::Template> cars;
    for (const char* name : {"Van", "Pickup", "Truck"}) {
        eng::SceneObject* car = templateRoot(name);
        auto* body = car->add<eng::Rigidbody>();
        // A kinematic body does not fall, so the height of one unit above the point can be checked
        // to 0.001.
        body->setKinematic(true);  // stays where it is created
        car->add<eng::VehicleController>();
        car->add<eng::AIDriver>();
        cars.push_back({car, name});
    }
    eng::SceneObject* routeObject = make("Route");
    for (int i = 0; i < 3; ++i)
        make("W" + std::to_string(i), routeObject)->transform.setPosition({100.0f + 20 * i, 0, 0});
    auto* route = routeObject->add<eng::WaypointRoute>();

    // A fixed seed gives the same picks on each run. With 24 even picks from three templates, the
    // chance of one never coming up is about 3 x (2/3)^24, or 0.0002.
    eng::Random::seed(7);
    std::vector<EnemySelfCreater*> points;
    for (int i = 0; i < 24; ++i) {
        eng::SceneObject* p = make("CarPoint" + std::to_string(i));
        p->transform.setPosition({100.0f + 10 * i, 0, 50});
        auto* creator = p->add<EnemySelfCreater>();
        creator->eneyVehicle = cars;
        creator->waypointsContainer = route;
        points.push_back(creator);
    }
    auto* empty = make("EmptyPoint")->add<EnemySelfCreater>();
    step(0.1);

    std::map<std::string, int> picked;
    for (EnemySelfCreater* c : points) {
        ASSERT_NE(c->created(), nullptr);
        // The copies are counted by name, so they have to keep the template's name; a suffix for
        // each copy would give more than three entries.
        ++picked[c->created()->name];
        EXPECT_NEAR(glm::distance(c->created()->transform.position(), c->transform().position() + eng::vec3(0, 1, 0)),
                    0.0f, 1e-3f);
        const eng::AIDriver* driver = c->created()->get<eng::AIDriver>();
        // The route is set on the creator and not on the template, so the driver must receive it
        // when the car is created.
        EXPECT_EQ(driver->route, route);
    }
    EXPECT_EQ(picked.size(), 3u) << "each of the three templates comes up";
    EXPECT_EQ(empty->created(), nullptr);
    EXPECT_EQ(lines("no vehicle templates"), 1);
}

TEST_F(Props, BrakeLightsFollowTheBrakeInputAndSwitchOnlyOnItsTransitions) {
    start(1);
    eng::VehicleController* car = vehicle()->get<eng::VehicleController>();
    // With the player's control off and the external controller on, the brake values below are not
    // overwritten by the input.
    car->canControl = false;  // the test holds the pedals
    car->externalController = true;
    eng::SceneObject* group = make("BrakeLights", vehicle());
    std::vector<EnableCounter*> counters;
    std::vector<eng::SceneObject*> lamps;
    for (const char* side : {"L", "R"}) {
        eng::SceneObject* lamp = make(std::string("Lamp") + side, group);
        // The lamp is active when the counter is added, so this is the first of the two enables
        // expected below.
        counters.push_back(lamp->add<EnableCounter>());
        lamps.push_back(lamp);
    }
    auto* lights = group->add<LightsController>();
    lights->Lights = lamps;
    // The first frames switch the lamps off, because nothing is braking yet.
    step(0.05);
    EXPECT_FALSE(lights->isLightOn);
    for (eng::SceneObject* l : lamps) EXPECT_FALSE(l->activeSelf());

    // The brake goes up and down without reaching zero. The lights must stay on through all three
    // values and not be switched again.
    for (float brake : {0.2f, 0.8f, 0.5f}) {
        car->brakeInput = brake;
        step(0.05);
        EXPECT_TRUE(lights->isLightOn) << brake;
        for (eng::SceneObject* l : lamps) EXPECT_TRUE(l->activeSelf()) << brake;
    }
    for (EnableCounter* c : counters) EXPECT_EQ(c->enables, 2) << "switched on once after the start";
    car->brakeInput = 0.0f;
    step(0.05);
    EXPECT_FALSE(lights->isLightOn);
    for (eng::SceneObject* l : lamps) EXPECT_FALSE(l->activeSelf());
}

TEST_F(Props, BrakeLightsWithoutLampsLogOnce) {
    start(1);
    make("Group", vehicle())->add<LightsController>();
    step(0.2);
    // 0.2 s covers several frames, so a message from each update would give more than one line.
    EXPECT_EQ(lines("has no lights to switch"), 1);
}

TEST_F(Props, TheCameraDrawsLayersNineAndFourteenOnlyNearby) {
    start(1);
    eng::Camera* camera = find("Camera")->get<eng::Camera>();
    find("Camera")->add<LayerCullingScript>();
    step(0.05);
    // An assert rather than an expectation, because the loop below indexes all 32 entries.
    ASSERT_EQ(camera->layerCullDistances.size(), 32u);
    for (int layer = 0; layer < 32; ++layer) {
        const float expected = layer == 9 ? 100.0f : layer == 14 ? 150.0f : 0.0f;
        EXPECT_EQ(camera->layerCullDistances[layer], expected) << "layer " << layer;
    }
}

// Fixture for a lone wheel whose ground contact is written by hand, so the slip is exact and no
// driving is needed.
class SkidMarkWheel : public Props {
protected:
    void SetUp() override {
        Props::SetUp();
        start(1);
    }
    CustomSkidMarks* wheel(bool withManager) {
        // The manager is created before the wheel, because the wheel looks it up by itself when it
        // starts: no test assigns it.
        if (withManager) marks = make("SkidMarks")->add<eng::SkidMarks>();
        eng::SceneObject* w = make("Wheel");
        collider = w->add<eng::WheelCollider>();
        auto* skid = w->add<CustomSkidMarks>();
        step(0.05);
        return skid;
    }
    void ground(eng::vec3 at, float forward, float sideways) {
        eng::WheelHit hit;
        hit.point = at;
        hit.forwardSlip = forward;
        hit.sidewaysSlip = sideways;
        collider->setGroundHit(hit);
    }
    eng::SkidMarks* marks = nullptr;
    eng::WheelCollider* collider = nullptr;
};

TEST_F(SkidMarkWheel, MarksComeOnlyFromAGroundedWheelSlippingMoreThanTheStartValue) {
    CustomSkidMarks* skid = wheel(true);
    ASSERT_EQ(skid->skidmarks, marks);
    ASSERT_EQ(skid->wheelCollider, collider);
    struct Case {
        bool grounded;
        float forward, sideways;
        bool marks;
    };
    const Case cases[] = {
        {true, 0.0f, 0.0f, false}, {true, 0.2f, -0.25f, false}, {true, 0.6f, 0.0f, true},
        {true, 0.0f, -0.7f, true}, {false, 1.0f, 1.0f, false},
    };
    // Each grounded row touches down 2 units further on, so no two rows share a contact point.
    float z = 0.0f;
    for (const Case& c : cases) {
        // Only the change over one frame counts, since marks of earlier rows stay in the manager.
        const int before = marks->count();
        if (c.grounded)
            ground({0, 0, z += 2.0f}, c.forward, c.sideways);
        else
            collider->clearGroundHit();
        eng::engine().frame(0.02f);
        EXPECT_EQ(marks->count() > before, c.marks) << c.forward << " " << c.sideways << " grounded " << c.grounded;
        if (c.marks) {
            // The slip is kept as a size without its sign: -0.7 sideways is stored as 0.7 and lays
            // a mark as a positive slip would.
            EXPECT_FLOAT_EQ(skid->wheelSlipAmountForward, std::abs(c.forward));
            EXPECT_FLOAT_EQ(skid->wheelSlipAmountSideways, std::abs(c.sideways));
        } else {
            // With -1 the next mark has no predecessor, so it starts a new strip and is not joined
            // to the old one across the gap.
            EXPECT_EQ(skid->lastSkidmark, -1) << "the strip ends";
        }
    }
    EXPECT_EQ(lines("Point "), 0) << "no line per step";
}

TEST_F(SkidMarkWheel, MarksOfOneSlideJoinIntoOneStrip) {
    CustomSkidMarks* skid = wheel(true);
    ground({0, 0, 0}, 1.0f, 0.0f);
    eng::engine().frame(0.02f);
    const int first = skid->lastSkidmark;
    ASSERT_GE(first, 0);
    ground({0, 0, 0.5f}, 1.0f, 0.0f);
    eng::engine().frame(0.02f);
    // The second mark gets an index of its own, and the wheel keeps the newest one to join the
    // next mark to.
    EXPECT_NE(skid->lastSkidmark, first);
    EXPECT_EQ(marks->count(), 2);
}

TEST_F(SkidMarkWheel, WithoutAManagerTheWheelLaysNothingAndSaysSoOnce) {
    CustomSkidMarks* skid = wheel(false);
    // The slip is well above the start value, so the missing manager is the only reason for laying
    // nothing.
    ground({0, 0, 0}, 1.0f, 1.0f);
    step(0.2);
    EXPECT_EQ(skid->skidmarks, nullptr);
    EXPECT_EQ(lines("draws no skid marks"), 1);
}

TEST_F(Props, TheHoodViewSwapsTheBodyForTheHoodObjects) {
    start(1);
    eng::FollowCamera* camera = find("Camera")->get<eng::FollowCamera>();
    // The hood manager sits on the vehicle and follows the camera's view, so the camera has to be
    // aimed at this vehicle for the test to mean anything.
    ASSERT_EQ(camera->target, vehicle()->get<eng::VehicleController>());
    auto* body = make("Body", vehicle())->add<eng::MeshRenderer>();
    eng::SceneObject* dash = make("Dashboard", vehicle());
    auto* hood = vehicle()->add<HoodCameraManager>();
    // The two lists are switched differently: the body parts lose only their renderer, while the
    // hood objects are switched on and off as a whole.
    hood->VehicleMain = {body};
    hood->hoodCameraEntities = {dash};
    step(0.05);
    EXPECT_TRUE(body->enabled());
    EXPECT_FALSE(dash->activeSelf());

    const struct {
        eng::CameraView view;
        bool hood;
    } views[] = {{eng::CameraView::Orbit, false},
                 {eng::CameraView::Hood, true},
                 {eng::CameraView::Follow, false},
                 {eng::CameraView::Hood, true},
                 {eng::CameraView::Orbit, false}};
    // No frame runs between the change of view and the checks, so the swap has to happen inside
    // setView. Both ways into the hood view and both ways out of it are covered.
    for (const auto& v : views) {
        camera->setView(v.view);
        EXPECT_EQ(body->enabled(), !v.hood);
        EXPECT_EQ(dash->activeSelf(), v.hood);
    }
    camera->SwitchView();  // orbit -> hood
    EXPECT_FALSE(body->enabled());
    camera->SwitchView();  // hood -> follow
    EXPECT_TRUE(body->enabled());

    // Gone with its vehicle: the camera no longer calls it.
    eng::destroy(vehicle());
    // The step lets the destruction finish before the view changes. Nothing is asserted after it:
    // the test passes when the call returns without reaching the destroyed component.
    step(0.05);
    camera->setView(eng::CameraView::Hood);
}

TEST_F(Props, TheSensitivitySliderShowsAndStoresTheSavedValue) {
    PlayerDataController& store = addStore();
    store.playerData.SensitivityValue = 0.3f;
    start(1);
    eng::SceneObject* o = make("Sensitivity");
    // The object stays off until slr is set, because the saved value is put on the slider when the
    // object is switched on.
    o->setActive(false);
    auto* slider = o->add<eng::Slider>();
    auto* control = o->add<SensitivityController2>();
    control->slr = slider;
    o->setActive(true);
    EXPECT_FLOAT_EQ(slider->value(), 0.3f);
    // A record that never chose shows the middle, and stores nothing for it.
    store.playerData.SensitivityValue = 0.0f;
    // Switching off and on again makes the control read the changed record.
    o->setActive(false);
    o->setActive(true);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    EXPECT_FLOAT_EQ(store.playerData.SensitivityValue, 0.0f);

    // The value is set without a notification and the handler called by hand, so it runs once for
    // each change.
    slider->setValueWithoutNotify(0.8f);
    control->OnValueChanged();
    EXPECT_FLOAT_EQ(store.playerData.SensitivityValue, 0.8f);
    // The steering takes the new value at once: 0.8 x 2 = 1.6.
    EXPECT_FLOAT_EQ(eng::DrivingControls::instance->sensitivity, 1.6f);

    // Zero jumps to 0.04 and stores nothing by itself, but the store is saved.
    store.playerData.SensitivityValue = 0.55f;  // in memory only
    slider->setValueWithoutNotify(0.0f);
    control->OnValueChanged();
    EXPECT_FLOAT_EQ(slider->value(), 0.04f);
    EXPECT_FLOAT_EQ(store.playerData.SensitivityValue, 0.55f);
    // Zero in memory means that the 0.55 read back can only come from the save made by the
    // handler.
    store.playerData.SensitivityValue = 0.0f;
    store.Load();
    EXPECT_FLOAT_EQ(store.playerData.SensitivityValue, 0.55f);
}

// The factor is twice the saved value, held between 0.25 and 2: 0.25 gives 0.5, 0.04 would give
// 0.08 and is raised to 0.25, and 5 is cut to 2. Zero and below count as never chosen and give 1.
TEST(SensitivityFactor, TheMiddleSteersAsAuthoredAndTheEndsAreBounded) {
    const struct {
        float saved, factor;
    } cases[] = {{0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 2.0f}, {0.04f, 0.25f}, {0.25f, 0.5f}, {-1.0f, 1.0f}, {5.0f, 2.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(SensitivityController2::steeringFactor(c.saved), c.factor) << c.saved;
}

TEST_F(Props, TheLevelStartsWithTheSavedSteeringSensitivity) {
    // The value has to be in the store before the level starts, since it is applied during the
    // start. Here 0.25 x 2 gives 0.5.
    addStore().playerData.SensitivityValue = 0.25f;
    start(1);
    EXPECT_FLOAT_EQ(eng::DrivingControls::instance->sensitivity, 0.5f);
}

// Adds a small traffic setup to the running level: one car template, a straight road of six
// waypoints and a pool of two cars.
class TrafficStart : public Props {
protected:
    TrafficStartUp* traffic() {
        eng::SceneObject* car = templateRoot("TrafficCar");
        car->add<eng::Rigidbody>();
        car->add<eng::VehicleController>();
        car->add<eng::AIDriver>();
        eng::SceneObject* road = make("Road");
        // The waypoints run from x = 80 to x = 180 in steps of 20.
        for (int i = 0; i < 6; ++i) {
            std::string name = "W";
            name += std::to_string(i);
            make(name, road)->transform.setPosition({80.0f + 20 * i, 0, 2});
        }
        // The route is added once its waypoints are in place as children.
        road->add<eng::WaypointRoute>();
        eng::SceneObject* o = make("Traffic");
        system = o->add<eng::TrafficSystem>();
        auto* s = o->add<TrafficStartUp>();
        // The settings are made before the next frame, so the component starts with them.
        s->vehicleCount = 2;
        s->vehiclePool = {{car, "TrafficCar"}};
        s->addDistance = 40.0f;
        s->removeDistance = 200.0f;
        return s;
    }
    eng::TrafficSystem* system = nullptr;
};

TEST_F(TrafficStart, TrafficStartsTwoSecondsAfterTheSceneAroundThePlayer) {
    start(1);
    traffic();
    // 1.9 s and then 2.1 s lie on either side of the two-second delay, which runs from the moment
    // the component is added here.
    step(1.9);
    EXPECT_FALSE(system->running());
    step(0.2);
    EXPECT_TRUE(system->running());
    step(1.0);
    EXPECT_FALSE(system->cars().empty()) << "cars come on the road ahead of the player";
}

TEST_F(TrafficStart, WithoutAPlayerVehicleTheTrafficStaysOff) {
    start(1);
    traffic();
    // Cleared before the new component has run a frame, so it finds no player at any time. Waiting
    // 2.5 s goes past the normal start, which shows that the traffic stays off and is not just
    // late.
    VehicleSceneManager::instance->playerPosition = nullptr;
    step(2.5);
    EXPECT_FALSE(system->running());
    EXPECT_EQ(lines("no player vehicle; the traffic stays off"), 1);
}

}  // namespace

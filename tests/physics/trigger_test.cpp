// Trigger hooks: exact counts while a body passes a zone, both parties, and overlaps ended by
// deactivation, destruction or disabling.
#include <gtest/gtest.h>

#include "physics_support.h"

using namespace eng;

namespace {

// Sends bodies through trigger colliders and checks which events each side's ContactLog records.
// The tests start an empty scene before building anything, attach logs to the sides they watch,
// advance the engine and then read the counts. Physics runs 50 steps a second, so a second of
// steady overlap is worth 50 stays. A full crossing is judged by expectOnePass; the later tests
// compare counts taken before and after a change, such as a moved zone or a side that leaves in
// mid-overlap.
struct Zone {
    SceneObject* obj;
    // Sits on obj itself, so it holds what the zone hears; a visitor needs a log of its own.
    ContactLog* log;
};

Zone makeZone() {
    SceneObject* z = makeBox("Zone", vec3(0, 0, 0), vec3(2, 2, 2));
    z->get<BoxCollider>()->isTrigger = true;
    return {z, z->add<ContactLog>()};
}

/// One enter at the first step of overlap, one stay at each later step, one exit after.
void expectOnePass(const ContactLog& log, const std::string& other, long stepsInside) {
    const auto enters = log.of("enter"), stays = log.of("stay"), exits = log.of("exit");
    // The size checks come first because an ASSERT leaves this helper on failure, before enters[0]
    // or exits[0] could read an empty list.
    ASSERT_EQ(enters.size(), 1u);
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(enters[0].other, other);
    EXPECT_EQ(exits[0].other, other);
    const long first = enters[0].step, last = exits[0].step;
    // Stays fill the steps strictly between enter and exit: an enter at step 40 and an exit at
    // step 70 leave 29 stays, at steps 41 to 69. If both fell in one step, the -1 would turn into
    // a huge size_t and fail here.
    ASSERT_EQ(stays.size(), static_cast<size_t>(last - first - 1));
    for (size_t i = 0; i < stays.size(); ++i) {
        // Checking each step number, not just the total, catches a stay that is doubled in one
        // step and skipped in another.
        EXPECT_EQ(stays[i].step, first + 1 + static_cast<long>(i));
        EXPECT_EQ(stays[i].other, other);
    }
    // Overlapping steps: the 2 m zone plus the 1 m box at 5 m/s is 0.6 s, 30 steps.
    EXPECT_NEAR(static_cast<double>(last - first), static_cast<double>(stepsInside), 1.0);
}

enum class Driver { Kinematic, Dynamic };

// Runs the same crossing with a kinematic and a dynamic body, which must produce the same events.
class TriggerPass : public ::testing::TestWithParam<Driver> {};

TEST_P(TriggerPass, OneEnterOneStayPerStepOneExit) {
    startEmptyScene();
    Zone zone = makeZone();
    SceneObject* car = makeBox("Car", vec3(-5, 0, 0), vec3(1, 1, 1), 100.0f);
    car->tag = "PlayerCollider";
    auto* rb = car->get<Rigidbody>();
    if (GetParam() == Driver::Kinematic) {
        rb->setKinematic(true);
        // A kinematic body is not driven by forces, so the Mover carries it at the same 5 m/s that
        // the dynamic case gets as a velocity.
        car->add<Mover>()->velocity = vec3(5, 0, 0);
    } else {
        // There is no floor here. With gravity on, the car would fall about 2.4 m in the 0.7 s it
        // needs to reach the zone, more than the 1.5 m at which the boxes still touch.
        rb->setUseGravity(false);
        rb->setAngularDrag(0.0f);
        rb->setVelocity(vec3(5, 0, 0));
    }
    auto* carLog = car->add<ContactLog>();
    engine().advance(2.0);

    // From x = -5 at 5 m/s for 2 s the car ends near x = 5, so the zone neither stopped it nor
    // still holds it when the exits are counted.
    EXPECT_GT(car->transform.position().x, 4.0f);
    expectOnePass(*zone.log, "Car", 30);
    expectOnePass(*carLog, "Zone", 30);
    EXPECT_EQ(zone.log->of("enter")[0].otherTag, "PlayerCollider");
    EXPECT_EQ(zone.log->count("collision"), 0);
}

// The lambda supplies the last part of each test's name; GoogleTest requires these to be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(Drivers, TriggerPass, ::testing::Values(Driver::Kinematic, Driver::Dynamic),
                         [](const auto& info) { return info.param == Driver::Kinematic ? "Kinematic" : "Dynamic"; });

TEST(Trigger, BothPartiesOfABodyHearIt_OtherIsTheColliderObject) {
    // A vehicle: the body on the root, the collider that trips zones on a tagged child.
    startEmptyScene();
    Zone zone = makeZone();
    SceneObject* root = makeObject("Vehicle", vec3(-5, 0, 0));
    root->tag = "PlayerMain";
    root->add<Rigidbody>()->setKinematic(true);
    root->add<Mover>()->velocity = vec3(5, 0, 0);
    auto* rootLog = root->add<ContactLog>();
    // The position is in world space even with a parent. Taken as a local offset it would start
    // the sensor at -10, and 2 s of travel would leave it inside the zone with no exit.
    SceneObject* sensor = makeObject("Sensor", vec3(-5, 0, 0), root);
    sensor->tag = "PlayerCollider";
    sensor->add<BoxCollider>();
    auto* sensorLog = sensor->add<ContactLog>();
    engine().advance(2.0);

    // The zone hears one enter although two objects on the vehicle are listening, because only one
    // collider came in.
    ASSERT_EQ(zone.log->count("enter"), 1);
    EXPECT_EQ(zone.log->of("enter")[0].other, "Sensor");
    EXPECT_EQ(zone.log->of("enter")[0].otherTag, "PlayerCollider");
    ASSERT_EQ(rootLog->count("enter"), 1);
    ASSERT_EQ(sensorLog->count("enter"), 1);
    EXPECT_EQ(rootLog->of("enter")[0].other, "Zone");
    EXPECT_EQ(rootLog->count("exit"), 1);
    EXPECT_EQ(sensorLog->count("exit"), 1);
}

// The parameter makes the post a trigger (true) or solid (false); the events must be the same,
// since the car's own collider is a trigger in both cases.
class CarriedTrigger : public ::testing::TestWithParam<bool> {};

TEST_P(CarriedTrigger, FollowsItsBodyPastAPost) {
    // A vehicle's trigger collider passing a post (solid, or a trigger like a finish line).
    startEmptyScene();
    SceneObject* post = makeBox("Post", vec3(0, 0, 0), vec3(2, 2, 2));
    post->get<BoxCollider>()->isTrigger = GetParam();
    auto* postLog = post->add<ContactLog>();
    SceneObject* car = makeObject("Car", vec3(-5, 0, 0));
    auto* rb = car->add<Rigidbody>();
    rb->setUseGravity(false);
    rb->setVelocity(vec3(5, 0, 0));
    SceneObject* trig = makeObject("PlayerTrigger", vec3(-5, 0, 0), car);
    trig->tag = "PlayerTrigger";
    // The collider keeps its default size; the 30 steps expected below fit a 1 m box.
    trig->add<BoxCollider>()->isTrigger = true;
    auto* carLog = car->add<ContactLog>();
    engine().advance(2.0);

    EXPECT_GT(car->transform.position().x, 4.0f);  // a body with only a trigger passes through
    expectOnePass(*postLog, "PlayerTrigger", 30);
    // The car's log sits on the body's object, not on the collider's, so this also shows that
    // events of a child collider reach the body.
    expectOnePass(*carLog, "Post", 30);
    EXPECT_EQ(postLog->of("enter")[0].otherTag, "PlayerTrigger");
}

INSTANTIATE_TEST_SUITE_P(Posts, CarriedTrigger, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "TriggerPost" : "SolidPost"; });

// The trigger lies wholly within the solid box of its own body for 25 steps, so an engine that did
// not skip pairs of one body would log an enter at once.
TEST(Trigger, TriggerOnABodyDoesNotHearItsOwnBody) {
    startEmptyScene();
    SceneObject* root = makeBox("Vehicle", vec3(0, 0, 0), vec3(2, 1, 3), 500.0f);
    root->get<Rigidbody>()->setUseGravity(false);
    auto* log = root->add<ContactLog>();
    SceneObject* trig = makeObject("Trigger", vec3(0, 0, 0), root);
    trig->add<BoxCollider>()->isTrigger = true;
    engine().advance(0.5);
    EXPECT_TRUE(log->entries.empty());
}

/// A crate fallen asleep on the ground inside a zone, in a fresh scene.
SceneObject* crateAsleepIn(Zone& zone) {
    startEmptyScene();
    // The ground's top is at y = 0, so it overlaps the lower half of the zone. Neither has a body,
    // and the callers' count of one enter relies on such a pair raising no event.
    makeBox("Ground", vec3(0, -0.5f, 0), vec3(20, 1, 20));
    zone = makeZone();
    // The crate's underside starts at y = 0.25, inside the zone, so it enters once and then drops
    // a quarter of a metre to rest without leaving.
    SceneObject* crate = makeBox("Crate", vec3(0, 0.5f, 0), vec3(0.5f, 0.5f, 0.5f), 25.0f);
    engine().advance(4.0);
    return crate;
}

TEST(Trigger, SleepingBodyInsideKeepsStaying) {
    Zone zone{};
    SceneObject* crate = crateAsleepIn(zone);
    ASSERT_TRUE(crate->get<Rigidbody>()->isSleeping());
    // Taken as a baseline, because the number of stays logged while the crate settled is not
    // fixed.
    const int stays = zone.log->count("stay");
    engine().advance(1.0);
    EXPECT_EQ(zone.log->count("stay"), stays + 50);
    EXPECT_EQ(zone.log->count("enter"), 1);
    EXPECT_EQ(zone.log->count("exit"), 0);
}

TEST(Trigger, AZoneMovedAwayFromASleepingBodyOrOntoItIsHeard) {
    // The overlap of a zone and a sleeping body is kept while nothing moves: a moved zone must
    // still see the body go and come.
    Zone zone{};
    SceneObject* crate = crateAsleepIn(zone);
    ASSERT_TRUE(crate->get<Rigidbody>()->isSleeping());
    ASSERT_EQ(zone.log->count("enter"), 1);
    // The zone now spans x from 5 to 7, while the crate stays around 0.
    zone.obj->transform.setPosition(vec3(6, 0, 0));
    engine().advance(0.1);
    EXPECT_EQ(zone.log->count("exit"), 1);
    // Read after the exit, so that the 25 steps that follow must add nothing.
    const int stays = zone.log->count("stay");
    engine().advance(0.5);
    EXPECT_EQ(zone.log->count("stay"), stays);
    zone.obj->transform.setPosition(vec3(0, 0, 0));
    engine().advance(0.1);
    EXPECT_EQ(zone.log->count("enter"), 2);
    // The zone's return was noticed without waking the crate.
    EXPECT_TRUE(crate->get<Rigidbody>()->isSleeping());
}

enum class Ending { Deactivate, Destroy, DisableCollider };

class TriggerEnding : public ::testing::TestWithParam<Ending> {};

TEST_P(TriggerEnding, EndsTheOverlapWithAnExitToTheZone) {
    startEmptyScene();
    Zone zone = makeZone();
    SceneObject* crate = makeBox("Crate", vec3(0, 0, 0), vec3(0.5f, 0.5f, 0.5f), 25.0f);
    // With no floor in the scene, a kinematic crate stays where it is, so only the chosen ending
    // can stop the overlap.
    crate->get<Rigidbody>()->setKinematic(true);
    engine().advance(0.2);
    ASSERT_EQ(zone.log->count("enter"), 1);
    ASSERT_EQ(zone.log->count("exit"), 0);

    switch (GetParam()) {
        case Ending::Deactivate:
            crate->setActive(false);
            break;
        case Ending::Destroy:
            destroy(crate);
            break;
        case Ending::DisableCollider:
            crate->get<BoxCollider>()->setEnabled(false);
            break;
    }
    engine().advance(0.2);
    // The exit may come a step after the change, so the baseline for stays is read once it has
    // been delivered.
    const long stays = zone.log->count("stay");
    ASSERT_EQ(zone.log->count("exit"), 1);
    EXPECT_EQ(zone.log->of("exit")[0].other, "Crate");
    engine().advance(0.2);
    EXPECT_EQ(zone.log->count("stay"), stays);
    EXPECT_EQ(zone.log->count("exit"), 1);
    EXPECT_EQ(zone.log->count("enter"), 1);

    // Only this ending leaves a crate that can simply be switched on again; after Destroy the
    // pointer must not be used.
    if (GetParam() == Ending::Deactivate) {
        // Back inside: a fresh visit.
        crate->setActive(true);
        engine().advance(0.2);
        EXPECT_EQ(zone.log->count("enter"), 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, TriggerEnding,
                         ::testing::Values(Ending::Deactivate, Ending::Destroy, Ending::DisableCollider),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Ending::Deactivate:
                                     return "Deactivate";
                                 case Ending::Destroy:
                                     return "Destroy";
                                 default:
                                     return "DisableCollider";
                             }
                         });

TEST(Trigger, ZoneSwitchingItselfOffInEnterGivesTheVisitorItsExit) {
    // A coin: collected in its own onTriggerEnter by deactivating itself.
    startEmptyScene();
    Zone coin = makeZone();
    SceneObject* car = makeBox("Car", vec3(-3, 0, 0), vec3(1, 1, 1), 100.0f);
    car->get<Rigidbody>()->setKinematic(true);
    car->add<Mover>()->velocity = vec3(5, 0, 0);
    auto* carLog = car->add<ContactLog>();
    // The car needs 0.3 s, about 18 frames, to touch the coin. The limit of 200 frames turns a
    // missing enter into a failed assertion instead of an endless loop.
    for (int i = 0; i < 200 && coin.log->count("enter") == 0; ++i) engine().frame(1.0f / 60.0f);
    ASSERT_EQ(coin.log->count("enter"), 1);
    // Done between frames, while the car still overlaps the coin. The car, still active, is owed
    // an exit; the coin, now inactive, hears nothing more.
    coin.obj->setActive(false);
    engine().advance(1.0);
    EXPECT_EQ(carLog->count("enter"), 1);
    EXPECT_EQ(carLog->count("exit"), 1);
    EXPECT_EQ(coin.log->count("exit"), 0);
}

}  // namespace

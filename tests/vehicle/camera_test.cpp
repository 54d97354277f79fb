// The follow camera: chasing the vehicle, the view cycle and its hooks, and the crash shake.
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/vehicle/follow_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "vehicle_fixture.h"

using namespace eng;
using namespace vehicle_test;

namespace {

// Puts a tractor on the test course, gives it to a camera through setTarget, lets steps run and
// then measures where the camera stands and where it points. The camera moves only as steps run,
// so position checks come after them. View changes are heard in two ways, through a signal shared
// by the class and through listeners kept per owner, and the tests record both in one list to fix
// their order. Crashes are not driven: collisions are filled in by hand and passed to the vehicle,
// whose sparks and camera shake are then observed.
FollowCamera* makeCamera() {
    SceneObject* o = engine().activeScene()->createObject("Main Camera");
    o->tag = "MainCamera";
    o->add<Camera>();
    return o->add<FollowCamera>();
}

}  // namespace

TEST(FollowCamera, ChasesTheVehicleFromBehindAndAbove) {
    loadCourse();
    Tractor t = spawnTractor(vec3(0, 1, -200), 0.0f);
    FollowCamera* cam = makeCamera();
    EXPECT_EQ(FollowCamera::find(), cam);
    cam->setTarget(t.vehicle);
    EXPECT_EQ(cam->currentTarget(), &t.root->transform);
    t.vehicle->setInput({.gas = 1.0f});
    // Six seconds at full gas, so the checks apply to a camera following at speed and not to one
    // at rest.
    seconds(6.0f);
    const vec3 car = t.root->transform.position();
    const vec3 eye = cam->transform().position();
    EXPECT_LT(eye.z, car.z - 4.0f);  // behind (the vehicle drives along +Z)
    EXPECT_GT(eye.y, car.y + 1.0f);
    // Distance and height added together are never less than the straight line they span, and the
    // 4 m on top leave room for the camera to lag behind.
    EXPECT_LT(glm::distance(eye, car), cam->distance + cam->height + 4.0f);
    // A dot product of 0.9 allows about 26 degrees between the view and the line to the vehicle.
    EXPECT_GT(glm::dot(cam->transform().forward(), glm::normalize(car - eye)), 0.9f) << "looks at the vehicle";
}

TEST(FollowCamera, StaysOutsideAFrozenVehicle) {
    // Frozen (kinematic) parts are ground for the wheels, but not for the camera looking at them.
    loadCourse();
    Tractor t = spawnTractor(vec3(0, 1, -200), 0.0f);
    FollowCamera* cam = makeCamera();
    cam->setTarget(t.vehicle);
    seconds(1.0f);
    // The body is frozen only after the camera has had a second to take its place. If the camera
    // took the frozen vehicle for an obstacle, it would be drawn in during the next two seconds
    // and end up under 80% of its distance.
    t.root->get<Rigidbody>()->setKinematic(true);
    seconds(2.0f);
    const float away = glm::distance(cam->transform().position(), t.root->transform.position());
    EXPECT_GT(away, cam->distance * 0.8f);
}

TEST(FollowCamera, ViewsCycleWithTheKeyAndTheButtonAndCallTheHooks) {
    loadCourse();
    Tractor t = spawnTractor(vec3(0, 1, -200), 0.0f);
    FollowCamera* cam = makeCamera();
    cam->setTarget(t.vehicle);
    std::vector<std::string> calls;
    // The subscription lasts as long as this object holds it, so it is kept in a variable until
    // the reset below.
    Subscription views = FollowCamera::onViewChanged.subscribe([&](CameraView v) {
        calls.push_back(v == CameraView::Orbit ? "orbit" : v == CameraView::Hood ? "hood" : "follow");
    });
    // Only the address of this variable matters: it is the key by which the listener is removed
    // later.
    int owner = 0;
    cam->addHoodListener(
        &owner, [&] { calls.push_back("show"); }, [&] { calls.push_back("hide"); });

    EXPECT_EQ(cam->view(), CameraView::Follow);
    cam->SwitchView();
    EXPECT_EQ(cam->view(), CameraView::Orbit);
    // The key is down for one step and up for the next, which makes a single press and so a single
    // change of view, from orbit to hood.
    engine().input.setKey(Key::C, true);
    steps(1);
    engine().input.setKey(Key::C, false);
    steps(1);
    EXPECT_EQ(cam->view(), CameraView::Hood);
    // The hood eye sits on the vehicle, looking where it looks.
    EXPECT_LT(glm::distance(cam->transform().position(), t.root->transform.transformPoint(t.vehicle->hoodCameraOffset)),
              0.3f);
    // At 0.99 the two directions are at most about 8 degrees apart.
    EXPECT_GT(glm::dot(cam->transform().forward(), t.root->transform.forward()), 0.99f);
    cam->SwitchView();
    EXPECT_EQ(cam->view(), CameraView::Follow);
    // In each change the hood listener comes before the view signal. It is told to hide on leaving
    // for any view but the hood, so the first change calls it although the hood was not in use.
    EXPECT_EQ(calls, (std::vector<std::string>{"hide", "orbit", "show", "hood", "hide", "follow"}));

    cam->removeHoodListener(&owner);
    // The six calls so far grow by a single "orbit"; with the listener still in place a "hide"
    // would make it eight.
    cam->SwitchView();
    EXPECT_EQ(calls.size(), 7u);  // only the view signal now
    views.reset();
    // Three changes take the camera through the whole cycle, so each view is entered once with
    // nobody subscribed.
    cam->SwitchView();
    cam->SwitchView();
    cam->SwitchView();
    EXPECT_EQ(calls.size(), 7u) << "a subscriber that left is not called";
}

TEST(FollowCamera, WatchesAPointFromNearByAndGoesBackToTheVehicle) {
    loadCourse();
    Tractor t = spawnTractor(vec3(0, 1, -200), 0.0f);
    FollowCamera* cam = makeCamera();
    cam->setTarget(t.vehicle);
    steps(10);
    // The point is about 7.8 m from the vehicle.
    const vec3 point = t.root->transform.position() + vec3(5.0f, 0.0f, -6.0f);  // a crate behind, off the road
    cam->setView(CameraView::Hood);                                             // whatever the view
    cam->watch(point);
    // This is 1.5 s for the camera to swing over to the point.
    steps(75);
    const vec3 eye = cam->transform().position();
    EXPECT_GT(glm::dot(cam->transform().forward(), glm::normalize(point - eye)), 0.99f) << "it looks at the point";
    EXPECT_NEAR(glm::distance(eye, point), 6.7f, 1.0f) << "from a few metres off";
    cam->stopWatching();
    // One step is enough: the hood view was only covered by the watching, so the eye is back on
    // the vehicle without a new setView.
    steps(1);
    EXPECT_LT(glm::distance(cam->transform().position(), t.root->transform.transformPoint(t.vehicle->hoodCameraOffset)),
              0.3f)
        << "the hood view is back";
}

TEST(FollowCamera, AHardCrashShakesItAndThrowsSparksButKnockingCratesDoNot) {
    loadCourse();
    Tractor t = spawnTractor(vec3(0, 1, -200), 0.0f);
    FollowCamera* cam = makeCamera();
    cam->setTarget(t.vehicle);
    seconds(1.0f);
    // The tractor has had no input, so the camera is at rest and any later movement comes from a
    // shake.
    const vec3 still = cam->transform().position();

    Collision knock;
    // Both collisions have the same impulse; what differs is the object hit. The tractor is
    // spawned without a crate list, so a plain object stands in when there is no crate, and the
    // tag marks it as cargo.
    knock.other = t.crates.empty() ? engine().activeScene()->createObject("Crate") : &t.crates[0]->object();
    knock.other->tag = "Goods";
    knock.impulse = 1e5f;
    ParticleSystem* sparks = t.vehicle->sparks;
    ASSERT_NE(sparks, nullptr);
    t.vehicle->onCollisionEnter(knock);
    steps(1);
    EXPECT_LT(glm::distance(still, cam->transform().position()), 0.01f);
    EXPECT_EQ(sparks->particleCount(), 0);

    Collision wall;
    wall.other = engine().find("Ground");
    wall.impulse = 1e5f;
    wall.point = t.root->transform.position();
    t.vehicle->onCollisionEnter(wall);
    // Checked before the next step, so the sparks must be thrown while the collision is being
    // handled. The shake shows only once the camera has moved.
    EXPECT_GT(sparks->particleCount(), 0);
    steps(1);
    EXPECT_GT(glm::distance(still, cam->transform().position()), 0.05f);
    seconds(2.0f);
    EXPECT_LT(glm::distance(still, cam->transform().position()), 0.01f) << "the shake dies away";
}

TEST(FollowCamera, ADestroyedTargetIsDropped) {
    loadCourse();
    Tractor t = spawnTractor(vec3(0, 1, -200), 0.0f);
    FollowCamera* cam = makeCamera();
    cam->setTarget(t.vehicle);
    destroy(t.root);
    // From here on the pointers in t must not be used; the camera has to notice the loss by itself
    // and report no target.
    steps(2);
    EXPECT_EQ(cam->currentTarget(), nullptr);
}

// The smaller parts: wheel state and visuals, the shipped templates, sounds' output group,
// handling presets, skid marks, the follow target and the minimap.
#include <gtest/gtest.h>

#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/physics/collider.h"
#include "platform/physics/wheel_collider.h"
#include "platform/render/camera.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/follow_target.h"
#include "platform/vehicle/minimap.h"
#include "platform/vehicle/skid_marks.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_audio.h"
#include "platform/vehicle/vehicle_controller.h"
#include "vehicle_fixture.h"

using namespace eng;
using namespace vehicle_test;

// Drives straight first, so rolling can be checked on a wheel with no yaw, then steers. Index 0
// must be a steering wheel and index 2 a driven one, which the assert confirms before the later
// checks rely on it.
TEST(VehicleWheels, RuntimeStateAndVisualsFollowTheSimulation) {
    loadCourse();
    Tractor t = spawnTractor(vec3(0, 1, -200), 0.0f);
    seconds(0.5f);
    const VehicleWheel& front = t.vehicle->wheels[0];
    const VehicleWheel& rear = t.vehicle->wheels[2];
    ASSERT_TRUE(front.steer && rear.motor);
    WheelHit hit;
    ASSERT_TRUE(rear.collider->getGroundHit(hit));
    EXPECT_TRUE(rear.collider->isGrounded());
    ASSERT_NE(hit.collider, nullptr);
    EXPECT_EQ(hit.collider->object().name, "Ground");
    EXPECT_NEAR(hit.point.y, 0.0f, 0.05f);  // Bullet rays meet boxes within their margin
    EXPECT_GT(hit.force, 1000.0f);

    t.vehicle->setInput({.gas = 0.5f});
    seconds(1.5f);
    // Rolling straight: rpm matches the ground speed, and the visual turns about its axle.
    const float v = t.vehicle->forwardSpeed();
    // Speed over radius gives rad/s, and 60 / 2π turns that into rpm: 4 m/s on the 0.8 rear wheel
    // is 5 rad/s, about 47.7 rpm.
    EXPECT_NEAR(rear.collider->rpm(), v / rear.collider->radius * 60.0f / (2.0f * glm::pi<float>()), 2.0f);
    const quat before = rear.visual->transform.localRotation();
    steps(3);
    // The product is the rotation between the two poses. Three steps last 0.06 s, so at 1 m/s the
    // 0.8 wheel turns 1.25 * 0.06 = 0.075 rad, already past the limit.
    EXPECT_GT(glm::angle(before * glm::inverse(rear.visual->transform.localRotation())), 0.05f);
    t.vehicle->setInput({.gas = 0.5f, .steer = 1.0f});
    seconds(1.0f);
    // The steered visual is spun about x, then turned about y by the steering angle.
    const quat spin = fromEuler(0.0f, -t.vehicle->steerAngle(), 0.0f) * front.visual->transform.localRotation();
    // A turn about x alone has no y or z part in its quaternion. Absolute values are summed so
    // that opposite errors cannot cancel.
    EXPECT_LT(std::abs(spin.y) + std::abs(spin.z), 1e-4f);
    EXPECT_GT(t.vehicle->steerAngle(), 10.0f);
    EXPECT_NEAR(front.collider->steerAngle, t.vehicle->steerAngle(), 1e-4f);
}

TEST(VehicleWheels, TheArcadePresetTurnsTighterThanTheSimulatorOne) {
    EXPECT_EQ(static_cast<int>(HandlingPreset::Simulator), 0) << "the simulator preset comes first";
    // Indexed by the enum's value, which is why Simulator has to be 0.
    float turned[2] = {0.0f, 0.0f};
    for (HandlingPreset p : {HandlingPreset::Simulator, HandlingPreset::Arcade}) {
        // Each preset gets a fresh course, the same spawn and the same inputs, so the preset alone
        // differs between the two runs.
        loadCourse();
        VehicleController::handlingPreset = p;
        Tractor t = spawnTractor(vec3(0, 1, -200), 0.0f);
        seconds(0.5f);
        t.vehicle->setInput({.gas = 1.0f});
        seconds(5.0f);
        t.vehicle->setInput({.gas = 1.0f, .steer = 1.0f});
        seconds(2.0f);
        turned[static_cast<int>(p)] = toEuler(t.root->transform.rotation()).y;
    }
    // The preset is static and shared by all vehicles, so leaving it on Arcade would carry over
    // into later tests in this process.
    VehicleController::handlingPreset = HandlingPreset::Simulator;
    EXPECT_GT(turned[1], turned[0] + 1.0f);
}

TEST(VehicleTemplates, TheShippedVehiclesHaveTheirDocumentedParts) {
    loadCourse();
    Tractor t = spawnTractor(vec3(0, 1, -200), 0.0f);
    // Slashes walk down the child hierarchy. As an EXPECT, the check names every missing part in
    // one run.
    for (const char* part : {"Body", "Cabin", "WheelFL", "WheelFR", "WheelRL", "WheelRR", "WheelFL/Visual", "Trolley",
                             "Trolley/Bed", "Trolley/BoardL", "Trolley/BoardR", "Trolley/BoardFront",
                             "Trolley/BoardBack", "Trolley/WheelL/Visual", "Trolley/WheelR/Visual"})
        EXPECT_NE(t.root->transform.find(part), nullptr) << part;
    EXPECT_EQ(t.vehicle->wheels.size(), 4u);
    EXPECT_EQ(t.trailer->wheels.size(), 2u);
    EXPECT_EQ(t.trailer->vehicle(), t.vehicle);
    EXPECT_EQ(t.vehicle->trailer(), t.trailer);
    EXPECT_FLOAT_EQ(t.vehicle->wheels[2].collider->radius, 0.8f);
    EXPECT_FLOAT_EQ(t.vehicle->wheels[0].collider->radius, 0.5f);

    SceneObject* car = spawnTemplate("Car_1", vec3(20, 0.7f, -200), 0.0f);
    ASSERT_NE(car, nullptr);
    EXPECT_NE(car->get<VehicleController>(), nullptr);
    EXPECT_NE(car->get<AIDriver>(), nullptr);
    seconds(1.0f);
    EXPECT_EQ(car->get<VehicleController>()->groundedWheels(), 4);
    EXPECT_NEAR(car->transform.position().y, 0.65f, 0.1f);
    EXPECT_NEAR(t.root->transform.position().y, 1.0f, 0.1f) << "rests where a spawn 1 unit up puts it";
}

TEST(VehicleTemplates, TheTrailerFollowsTheHitchAndItsEnd) {
    // The vehicle remembers its trailer between changes of the scene.
    loadCourse();
    Tractor t = spawnTractor(vec3(0, 1, -200), 0.0f);
    steps(1);
    ASSERT_EQ(t.vehicle->trailer(), t.trailer);
    Transform& trolley = t.trailer->transform();
    trolley.setParent(nullptr, true);
    // Asked with no step in between, so the remembered trailer has to be dropped as soon as the
    // parent changes; the same goes for hooking it on again and switching it off below.
    EXPECT_EQ(t.vehicle->trailer(), nullptr);
    trolley.setParent(&t.root->transform, true);
    EXPECT_EQ(t.vehicle->trailer(), t.trailer);
    trolley.object().setActive(false);
    EXPECT_EQ(t.vehicle->trailer(), nullptr);
    trolley.object().setActive(true);
    // Destroys the Trailer component, not the trolley object, and lets one step pass before
    // asking. t.trailer must not be used after this.
    engine().destroy(t.trailer);
    steps(1);
    EXPECT_EQ(t.vehicle->trailer(), nullptr);
}

TEST(VehicleAudio, EverySoundPlaysThroughTheGameOutputGroup) {
    loadCourse();
    SceneObject* mixer = engine().activeScene()->createObject("Mixer");
    auto* group = mixer->add<AudioMixerGroup>();
    VehicleAudio::outputGroup = group;
    Tractor t = spawnTractor(vec3(0, 1, -200), 0.0f);
    steps(1);
    std::vector<AudioSource*> sources;
    t.root->getAllInChildren(sources);
    ASSERT_GE(sources.size(), 2u);  // engine and crash
    for (AudioSource* s : sources) EXPECT_EQ(s->output, group) << s->object().name;
    AudioSource* engineSound = t.root->transform.find("EngineSound")->object().get<AudioSource>();
    EXPECT_TRUE(engineSound->loop);
    EXPECT_EQ(engineSound->clip, "engine");
    const float idle = engineSound->pitch;
    t.vehicle->setInput({.gas = 1.0f});
    seconds(5.0f);
    EXPECT_GT(engineSound->pitch, idle + 0.3f) << "pitch follows speed";

    // The group is held in a static, which is not tied to this scene, so clearing it also keeps
    // the group from reaching later tests.
    VehicleAudio::outputGroup = nullptr;  // cleared later: the sources follow
    steps(1);
    for (AudioSource* s : sources) EXPECT_EQ(s->output, nullptr);
}

TEST(SkidMarks, MarksJoinIntoStripsAndIgnoreZeroIntensity) {
    loadCourse();
    auto* marks = engine().activeScene()->createObject("SkidMarks")->add<SkidMarks>();
    // The last argument is the index of the mark to join to, with -1 for none. Zero intensity lays
    // nothing and returns -1, so the count further down is 2, not 3.
    EXPECT_EQ(marks->addMark(vec3(0), vec3(0, 1, 0), 0.0f, -1), -1);
    const int a = marks->addMark(vec3(0, 0, 0), vec3(0, 1, 0), 0.9f, -1);
    EXPECT_GE(a, 0);
    const int b = marks->addMark(vec3(0, 0, 0.5f), vec3(0, 1, 0), 0.9f, a);
    EXPECT_NE(b, a);
    // Only 0.02 from the last mark, where the one before was 0.5 away: the call hands back the
    // last index and adds nothing, so a caller can keep passing on what it got.
    EXPECT_EQ(marks->addMark(vec3(0, 0, 0.52f), vec3(0, 1, 0), 0.9f, b), b) << "too close to add";
    EXPECT_EQ(marks->count(), 2);
    // An index never laid starts a new strip.
    EXPECT_GE(marks->addMark(vec3(5, 0, 0), vec3(0, 1, 0), 0.9f, 999), 0);
}

TEST(FollowTarget, KeepsItsObjectOnTheTarget) {
    loadCourse();
    SceneObject* target = engine().activeScene()->createObject("Target");
    auto* f = engine().activeScene()->createObject("Follower")->add<FollowTarget>();
    f->offset = vec3(0, 2, -1);
    steps(1);  // no target: stays put
    EXPECT_EQ(f->transform().position(), vec3(0.0f));
    f->target = &target->transform;
    // Pitch and yaw together tell apart two uses of the target's rotation: the offset is carried
    // by all of it, while the follower itself takes only the yaw.
    target->transform.setPositionAndRotation(vec3(10, 0, 5), fromEuler(10, 90, 0));
    steps(1);
    EXPECT_LT(glm::distance(f->transform().position(), target->transform.transformPoint(vec3(0, 2, -1))), 1e-4f);
    EXPECT_NEAR(toEuler(f->transform().rotation()).y, 90.0f, 1e-3f);
    EXPECT_NEAR(toEuler(f->transform().rotation()).x, 0.0f, 1e-3f) << "heading only";
    f->setEnabled(false);
    target->transform.setPosition(vec3(50, 0, 0));
    steps(1);
    // Disabled, the follower stays near (9, 2, 5), about 41 from the point checked here.
    EXPECT_GT(glm::distance(f->transform().position(), vec3(50, 2, 0)), 10.0f);
}

TEST(Minimap, ItsCameraLooksDownOnTheTarget) {
    loadCourse();
    SceneObject* target = engine().activeScene()->createObject("Target");
    target->transform.setPositionAndRotation(vec3(30, 0, 40), fromEuler(0, 90, 0));
    SceneObject* root = engine().activeScene()->createObject("MinimapRoot");
    auto* cam = engine().activeScene()->createObject("MapCamera", root)->add<Camera>();
    // Made without a parent, unlike the camera and the map, so switching the root off cannot reach
    // it through the hierarchy; the map has to hide and show it.
    SceneObject* frame = engine().activeScene()->createObject("MapFrame");
    auto* map = engine().activeScene()->createObject("Minimap", root)->add<Minimap>();
    map->mapCamera = cam;
    map->target = target;
    map->frame = frame;
    steps(1);
    EXPECT_TRUE(cam->orthographic);
    // The orthographic size is half the height of the view: a viewSize of 100 would give 50.
    EXPECT_FLOAT_EQ(cam->orthographicSize, map->viewSize * 0.5f);
    EXPECT_LT(glm::distance(cam->transform().position(), vec3(30, map->height, 40)), 1e-3f);
    EXPECT_LT(glm::distance(cam->transform().forward(), vec3(0, -1, 0)), 1e-4f);
    // With a yaw of 90 the target faces +X, so +X must point up on the map. The forward check
    // alone would leave the camera's turn about the vertical open.
    EXPECT_LT(glm::distance(cam->transform().up(), vec3(1, 0, 0)), 1e-3f) << "the target's heading at the top";
    root->setActive(false);  // the level end hides the whole minimap
    EXPECT_FALSE(map->isActiveAndEnabled());
    EXPECT_FALSE(frame->activeSelf()) << "no empty frame left on screen";
    root->setActive(true);
    EXPECT_TRUE(frame->activeSelf());
    EXPECT_FALSE(cam->fog) << "the map stays clear in a misty level";
}

// The checkpoint chain and its guidance: the start checkpoint, passing a checkpoint, pick-up
// checkpoints, the direction arrow and the start hider.
#include "level/check_point.h"
#include "level/check_point_controller.h"
#include "level/create_check_point.h"
#include "level/guidance_arrow.h"
#include "level/helper.h"
#include "level/start_hider.h"
#include "level_fixture.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace {

// START is not pressed here, so the guidance has to be in place while the level still waits. The
// controller holds the checkpoint's Target child, and Bot is hung under the checkpoint itself but
// placed at that child's position.
TEST_F(LevelRules, TheStartCheckpointAimsTheGuidanceAndTurnsGreen) {
    start(1);
    EXPECT_EQ(CheckPointController::instance->targetCheckPoint, find("CheckPoints/CP1/Target"));
    eng::SceneObject* bot = LevelsManager::instance->Bot;
    EXPECT_TRUE(bot->activeSelf());
    EXPECT_EQ(bot->transform.parent(), &find("CheckPoints/CP1")->transform);
    EXPECT_NEAR(glm::distance(bot->transform.position(), find("CheckPoints/CP1/Target")->transform.position()), 0.0f,
                1e-4f);
    EXPECT_EQ(find("CheckPoints/CP1")->get<eng::MeshRenderer>()->material.color,
              LevelsManager::instance->greenCheckPointMaterial.color);
}

TEST_F(LevelRules, PassingACheckpointMovesTheResetPointAndTheGuidanceOn) {
    start(1);
    pressStart();
    driveTo({20, 1, 0});
    eng::SceneObject* cp1 = find("CheckPoints/CP1");
    // The reset point is the checkpoint object just passed, even though it is switched off by now,
    // while the guidance target is the Target child of the next one. Code that reads the two must
    // not mix them up.
    EXPECT_EQ(CheckPointController::instance->resetPoint, cp1);
    EXPECT_FALSE(cp1->activeSelf());
    EXPECT_EQ(CheckPointController::instance->targetCheckPoint, find("CheckPoints/CP2/Target"));
    EXPECT_EQ(LevelsManager::instance->Bot->transform.parent(), &find("CheckPoints/CP2")->transform);
    // Only the player trips checkpoints.
    eng::SceneObject* cp2 = find("CheckPoints/CP2");
    eng::SceneObject* racer = eng::engine().activeScene()->createObject("Stranger");
    racer->add<eng::BoxCollider>();
    // With gravity off the body stays where it is put, inside CP2 at (40, 1, 0), for the whole
    // step, so CP2 staying active cannot come from the stranger falling out of reach.
    racer->add<eng::Rigidbody>()->setUseGravity(false);
    racer->transform.setPosition({40, 1, 0});
    step(0.1);
    EXPECT_TRUE(cp2->activeSelf());
}

TEST_F(LevelRules, APickUpCheckpointStaysAndOnlyItsVisualGoes) {
    start(1);
    pressStart();
    auto* cp2 = find("CheckPoints/CP2")->get<CheckPoint>();
    // The visual is a child of CP2, so the checks below can tell hiding the child from switching
    // off the whole checkpoint.
    eng::SceneObject* visual = eng::engine().activeScene()->createObject("Visual", &cp2->object());
    cp2->isPickPoint = true;
    cp2->meshPick = visual;
    driveTo({40, 1, 0});
    EXPECT_TRUE(cp2->object().activeSelf());
    EXPECT_FALSE(visual->activeSelf());
    // Staying in the scene does not stop a pick-up checkpoint from counting as passed: it still
    // becomes the reset point.
    EXPECT_EQ(CheckPointController::instance->resetPoint, &cp2->object());
}

TEST_F(LevelRules, AnAIFinishPointIgnoresThePlayer) {
    start(1);
    pressStart();
    find("CheckPoints/CP1")->get<CheckPoint>()->isAIFinishPoint = true;
    driveTo({20, 1, 0});
    EXPECT_TRUE(find("CheckPoints/CP1")->activeSelf());
    // Start1 is still the reset point from before the first checkpoint, so the ignored pass left
    // the chain's state alone as well as the object.
    EXPECT_EQ(CheckPointController::instance->resetPoint, find("Start1"));
}

TEST_F(LevelRules, TheArrowTurnsToItsTargetUntilItComesCloseThenHidesForGood) {
    start(1);
    eng::SceneObject* arrow = eng::engine().activeScene()->createObject("Arrow");
    eng::SceneObject* mesh = eng::engine().activeScene()->createObject("Mesh", arrow);
    auto* renderer = mesh->add<eng::MeshRenderer>();
    auto* helper = arrow->add<Helper>();
    // The arrow first stands 30 m from the target, well outside this reach, and later 4 m from it,
    // just inside. Target is not set here: Helper takes it from the checkpoint controller when a
    // frame runs.
    helper->DistanceToHide = 5.0f;
    arrow->transform.setPosition({20, 1, -30});  // CP1's target is at (20, 1, 0)
    step(0.1);
    EXPECT_EQ(helper->Target, find("CheckPoints/CP1/Target"));
    // From (20, 1, -30) to (20, 1, 0) the way is straight along +Z, so a dot product of 1 means
    // the arrow faces its target exactly.
    EXPECT_NEAR(glm::dot(arrow->transform.forward(), eng::vec3(0, 0, 1)), 1.0f, 1e-3f);
    EXPECT_TRUE(renderer->enabled());

    // Within reach it stops turning (only its tilt is taken away) and hides its mesh.
    arrow->transform.setPosition({20, 1, -4});
    // The target still lies along +Z, so an arrow that went on turning would end at a yaw of 0.
    // Keeping 30 proves that the turning stopped, and the tilt going from 10 to 0 that levelling
    // did not.
    arrow->transform.setEulerAngles({10, 30, 0});
    step(0.1);
    EXPECT_FALSE(renderer->enabled());
    EXPECT_NEAR(arrow->transform.eulerAngles().x, 0.0f, 1e-3f);
    EXPECT_NEAR(arrow->transform.eulerAngles().y, 30.0f, 1e-3f);
    // The mesh stays hidden for the rest of the level.
    arrow->transform.setPosition({40, 1, -30});
    step(0.1);
    // The arrow is now about 36 m from the target, far beyond the reach of 5, so a mesh switched
    // by distance alone would show again.
    EXPECT_FALSE(renderer->enabled());

    // The level over, the arrow goes.
    MConstants::isGameOver = true;
    step(0.1);
    // Here the arrow object itself goes inactive, where coming close only disabled the renderer of
    // its child.
    EXPECT_FALSE(arrow->activeSelf());
}

TEST_F(LevelRules, TheArrowShowsTheCameraItsFacePointingTheWayOnTheScreenWhicheverWayItPoints) {
    start(1);
    pressStart();
    step(0.5);
    eng::Scene& scene = *eng::engine().activeScene();
    eng::SceneObject* arrow = scene.createObject("Arrow");
    arrow->add<Helper>();
    eng::SceneObject* look = scene.createObject("Look", arrow);
    look->add<eng::MeshRenderer>()->mesh = "arrow";
    auto* guidance = look->add<GuidanceArrow>();
    eng::SceneObject* hud = scene.createObject("Hud");
    hud->add<eng::Canvas>();
    eng::SceneObject* label = scene.createObject("Distance", hud);
    label->add<eng::UIRect>();
    guidance->distanceText = label->add<eng::Text>();
    eng::SceneObject* target = scene.createObject("Target");
    // A loose object replaces the chain's target, so each pass of the loop can put it at any
    // bearing without moving a checkpoint.
    CheckPointController::instance->targetCheckPoint = target;

    const eng::Camera& camera = *eng::Camera::main();
    const float aspect = 1280.0f / 720.0f;
    // Viewport coordinates run over the same range in width and height, so x is scaled by the
    // aspect, about 1.78. Without that, angles measured on the screen would be skewed.
    auto screen = [&](eng::vec3 p) { return eng::vec2(camera.worldToViewportPoint(p, aspect)) * eng::vec2(aspect, 1); };
    for (int degrees = 0; degrees < 360; degrees += 45) {
        SCOPED_TRACE(degrees);
        // Over the vehicle, as the scene's arrow rides, with the target 20 m off at `degrees` from
        // the camera's heading.
        const eng::vec3 at = vehicle()->transform.position() + eng::vec3(0, 3.5f, 0);
        arrow->transform.setPosition(at);
        eng::vec3 ahead = camera.transform().forward();
        ahead = glm::normalize(eng::vec3(ahead.x, 0, ahead.z));
        const eng::vec3 way = eng::fromEuler(0, static_cast<float>(degrees), 0) * ahead;
        // The target sits at the vehicle's height, 3.5 m below the arrow. The straight line from
        // the arrow is about 20.3 m and the ground distance 20 m, and both read as "20 m".
        target->transform.setPosition(at + 20.0f * way - eng::vec3(0, 3.5f, 0));
        step(0.05);
        const eng::vec3 toCamera = glm::normalize(camera.transform().position() - at);
        EXPECT_GT(glm::dot(look->transform.up(), toCamera), 0.5f) << "its face is seen, not its edge";
        // Read as a sign: up on the screen is ahead, right is right.
        const eng::vec2 drawn = screen(at + look->transform.forward()) - screen(at);
        // The wanted screen direction has right as x and ahead as y: 0 degrees gives (0, 1), 90
        // gives about (1, 0) and 180 gives (0, -1). Both vectors are normalized before comparing
        // because perspective changes the drawn length, and 15 degrees of error is allowed.
        const eng::vec2 meant(glm::dot(way, camera.transform().right()), glm::dot(way, ahead));
        EXPECT_GT(glm::dot(glm::normalize(drawn), glm::normalize(meant)), std::cos(glm::radians(15.0f)))
            << "on the screen it points the way to the target";
        EXPECT_TRUE(label->activeSelf());
        EXPECT_EQ(guidance->distanceText->text, "20 m");
    }
}

TEST_F(LevelRules, WithNothingToPointAtTheArrowsLookIsHidden) {
    start(1, MConstants::GAME_MODES::FREE);
    eng::SceneObject* arrow = eng::engine().activeScene()->createObject("Arrow");
    eng::SceneObject* look = eng::engine().activeScene()->createObject("Look", arrow);
    auto* helper = arrow->add<Helper>();
    CheckPointController::instance->targetCheckPoint = nullptr;
    step(0.1);
    EXPECT_EQ(helper->Target, nullptr);
    // Only the child is hidden, and unlike the hiding at close range this is undone as soon as a
    // target is set again.
    EXPECT_FALSE(look->activeSelf());
    CheckPointController::instance->targetCheckPoint = find("CheckPoints/CP2/Target");
    step(0.1);
    EXPECT_TRUE(look->activeSelf());
}

TEST_F(LevelRules, TheStartHiderGoesOnceThePlayerDrivesThrough) {
    start(1);
    eng::SceneObject* gate = eng::engine().activeScene()->createObject("Gate");
    gate->add<eng::BoxCollider>()->isTrigger = true;
    gate->add<StartHider>();
    gate->transform.setPosition({0, 1, -60});
    step(0.1);
    // The gate stands 60 m to the side of the start, so a step without the player in it must leave
    // it alone.
    EXPECT_TRUE(gate->activeSelf());
    driveTo({0, 1, -60});
    EXPECT_FALSE(gate->activeSelf());
}

TEST_F(LevelRules, CreateCheckPointPlacesACopyUnderItsParent) {
    start(1);
    eng::Scene& scene = *eng::engine().activeScene();
    eng::SceneObject* chain = scene.createObject("Chain");
    eng::SceneObject* spot = scene.createObject("Spot");
    spot->transform.setPosition({7, 0, 9});
    auto* maker = scene.createObject("Maker")->add<CreateCheckPoint>();
    maker->parent = chain;
    maker->clone = {find("CheckPoints/CP2"), ""};
    maker->transformPos = &spot->transform;
    maker->createObject();
    // This has to be an ASSERT, since the next line indexes the first child and would read past
    // the end of an empty list.
    ASSERT_EQ(chain->transform.children().size(), 1u);
    eng::SceneObject* copy = &chain->transform.children()[0]->object();
    EXPECT_NE(copy->get<CheckPoint>(), nullptr);
    // The copy must stand at the spot's position, not at the place of CP2, which it was cloned
    // from.
    EXPECT_NEAR(glm::distance(copy->transform.position(), eng::vec3(7, 0, 9)), 0.0f, 1e-4f);
}

TEST_F(LevelRules, ACheckpointCanFreezeItsAIVehicle) {
    start(5);
    auto* cp = find("CheckPoints/CP1")->get<CheckPoint>();
    // The hull is given as the vehicle, but the body checked below belongs to its parent, so the
    // freeze has to find the rigid body further up the hierarchy.
    cp->AIVehicle = find("Level5/Racer/RacerHull");
    cp->FreezVehicle();
    EXPECT_TRUE(find("Level5/Racer")->get<eng::Rigidbody>()->isKinematic());
}

}  // namespace

// Physics components authored in a scene file: fields load, the world runs them, broken data
// is reported and skipped.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "physics_support.h"
#include "platform/core/log.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/wheel_collider.h"
#include "support/engine_fixture.h"

using namespace eng;

namespace {

// Searches the recent log lines for a fragment. Tests that use it call clearRecent first, so that
// a message left from earlier cannot satisfy the check.
bool logged(const std::string& part) {
    for (const std::string& line : log().recent())
        if (line.find(part) != std::string::npos) return true;
    return false;
}

TEST(PhysicsSceneFile, AuthoredYardRuns) {
    startEmptyScene();
    // Cleared before the load, because the message about the broken mesh is looked for further
    // down.
    log().clearRecent();
    std::string err;
    ASSERT_TRUE(engine().loadSceneNow("physics_yard", &err)) << err;
    SceneObject* crate = engine().find("Crate");
    ASSERT_NE(crate, nullptr);
    auto* rb = crate->get<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass(), 25.0f);
    EXPECT_FALSE(rb->canSleep());
    engine().advance(3.0);
    EXPECT_NEAR(crate->transform.position().y, 0.25f, 0.01f);
    // The crate has come to rest by now, yet must stay awake because its canSleep flag is off.
    EXPECT_FALSE(rb->isSleeping());

    auto& w = engine().activeScene()->service<PhysicsWorld>();
    RaycastHit hit;
    // The ramp rises 2 m over 4 m: at x = 7 it is 1 m high.
    ASSERT_TRUE(w.raycast(vec3(7, 10, 2), vec3(0, -1, 0), 20.0f, hit));
    EXPECT_EQ(hit.object->name, "Ramp");
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
    // The authored hills: a slope from 0 to 2 m along x, 1 m lower than the object origin.
    ASSERT_TRUE(w.raycast(vec3(-35, 10, -35), vec3(0, -1, 0), 20.0f, hit));
    EXPECT_EQ(hit.object->name, "Hills");
    EXPECT_NEAR(hit.point.y, -1.0f + 0.5f, 1e-3f);
    // The last argument lets the ray stop at triggers, which a plain query passes through.
    ASSERT_TRUE(w.raycast(vec3(-5, 10, 0), vec3(0, -1, 0), 20.0f, hit, PhysicsWorld::kAllLayers, true));
    EXPECT_EQ(hit.object->tag, "Water");

    EXPECT_TRUE(logged("'Broken' (MeshCollider)"));
    ASSERT_TRUE(w.raycast(vec3(0.5f, 10, 8.2f), vec3(0, -1, 0), 20.0f, hit));
    EXPECT_EQ(hit.object->name, "Ground");  // the broken mesh has no collision

    auto* wheel = engine().find("Wheel")->get<WheelCollider>();
    EXPECT_EQ(wheel->radius, 0.8f);
    WheelHit wh;
    // The wheel touches nothing, so the query returns false and the hit keeps a null collider.
    EXPECT_FALSE(wheel->getGroundHit(wh));
    EXPECT_EQ(wh.collider, nullptr);
}

TEST(PhysicsSceneFile, InstantiatedCopiesGetTheirOwnBodies) {
    startEmptyScene();
    ASSERT_TRUE(engine().loadSceneNow("physics_yard"));
    SceneObject* crate = engine().find("Crate");
    // Copied from a crate already in the running scene, so the copy has to build its own Bullet
    // body instead of sharing the pointer.
    SceneObject* copy = instantiate(*crate, vec3(3, 2, 3), kIdentity);
    engine().advance(2.0);
    EXPECT_NEAR(copy->transform.position().y, 0.25f, 0.01f);
    EXPECT_NEAR(copy->transform.position().x, 3.0f, 0.01f);
    // Two components with one btRigidBody would move together; distinct pointers show that each
    // has its own.
    EXPECT_NE(copy->get<Rigidbody>()->btBody(), crate->get<Rigidbody>()->btBody());
}

TEST(PhysicsSceneFile, BadShapeDataIsReportedNotFatal) {
    startEmptyScene();
    log().clearRecent();
    SceneObject* t = makeObject("Field", vec3(0, 0, 0));
    auto* terrain = t->add<TerrainCollider>();
    terrain->resolution = 4;
    // Resolution 4 needs 4 x 4 = 16 heights. With 2 the collider logs the mismatch and uses a flat
    // field at height 0, which the hull below lands on.
    terrain->heights = {0.1f, 0.2f};
    SceneObject* m = makeObject("Hull", vec3(0, 5, 0));
    // A tetrahedron with one corner at the object's origin. Three of its corners have y = 0, so
    // when it rests on that face the object's own height is 0.
    m->add<MeshCollider>()->setMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2});
    m->add<Rigidbody>();  // a mesh on a moving body becomes its hull
    engine().advance(3.0);
    EXPECT_TRUE(logged("'Field' (TerrainCollider): 2 heights for resolution 4"));
    EXPECT_TRUE(logged("'Hull' (MeshCollider) belongs to a moving body"));
    EXPECT_NEAR(m->transform.position().y, 0.0f, 0.05f);  // rests on the flat fallback field
}

// Each bad file must fail as a whole, with an error that names file, object, component and field,
// and must leave the loaded scene in place.
TEST(PhysicsSceneFile, SizesCountsAndMassesOutOfBoundsAreRefusedAndTheSceneStays) {
    startEmptyScene();
    const std::filesystem::path dir = test_support::freshDataDir("physics_bounds");
    std::filesystem::create_directories(dir / "scenes");
    // Scenes are now looked up in the temporary directory, so the files written below are the ones
    // loadSceneNow finds.
    engine().contentDir = dir;
    // The object Good serves as a marker: as long as it can be found, the earlier scene has not
    // been replaced.
    std::ofstream(dir / "scenes" / "ok.json") << R"({"objects": [{"name": "Good"}]})";
    ASSERT_TRUE(engine().loadSceneNow("ok"));
    // The two masses fail at different checks. 1e300 does not fit in a float at all, while 3e38
    // does, being below the float maximum of about 3.4e38, and is stopped only by the field's own
    // limit.
    const struct {
        const char* component;
        const char* message;  ///< after "field "
    } cases[] = {
        // A resolution of 100,000 ended in a bare std::bad_alloc and a half-built scene.
        {R"({"type": "TerrainCollider", "resolution": 100000})", "'resolution': must be from 2 to 1025, got 100000"},
        {R"({"type": "TerrainCollider", "size": [0, 10, 0]})", "'size': each component must be from 0.01 to 100000"},
        {R"({"type": "Rigidbody", "mass": 1e300})", "'mass': expected a finite number within the float range"},
        {R"({"type": "Rigidbody", "mass": 3e38})", "'mass': must be from 0.001 to 1000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.component);
        // The same file is rewritten for each case. The stream is a temporary, so it is flushed
        // and closed at the end of this statement, before loadSceneNow reads the file.
        std::ofstream(dir / "scenes" / "bad.json", std::ios::trunc)
            << R"({"objects": [{"name": "Ground", "components": [)" << c.component << "]}]}";
        std::string err;
        EXPECT_FALSE(engine().loadSceneNow("bad", &err));
        // Matches up to the opening quote of the component's name, so the check holds for both
        // component types in the table.
        EXPECT_NE(err.find("bad.json: object 'Ground': component '"), std::string::npos) << err;
        EXPECT_NE(err.find(std::string("field ") + c.message), std::string::npos) << err;
        EXPECT_NE(engine().find("Good"), nullptr) << "the previous scene stays";
    }
    test_support::endTest(dir);
}

}  // namespace

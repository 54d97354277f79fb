// The drawn terrain and the terrain collider describe the same ground.
#include "platform/render/terrain.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/terrain_collider.h"

namespace {

class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log().echo = false;
        eng::engine().reset();
        eng::engine().contentDir = TRACTOR_SOURCE_DIR "/tests/fixtures";
        eng::engine().loadSceneNow("render_empty");
    }
    void TearDown() override { eng::engine().reset(); }
};

TEST_F(TerrainTest, GroundMatchesTheColliderOnTheSameObject) {
    struct Case {
        const char* what;
        std::vector<float> heights;
    };
    std::vector<float> ramp(9 * 9);
    for (int z = 0; z < 9; ++z)
        for (int x = 0; x < 9; ++x)
            ramp[static_cast<size_t>(z) * 9 + x] = (x * 0.1f + z * 0.02f) * ((x + z) % 3 == 0 ? 0.5f : 1.0f);
    for (const Case& c : {Case{"generated hills", {}}, Case{"authored heights", ramp}}) {
        SCOPED_TRACE(c.what);
        eng::SceneObject* o = eng::engine().activeScene()->createObject("Ground");
        o->setActive(false);
        o->transform.setPosition({-40, 3, 25});
        o->transform.setEulerAngles({0, 30, 0});
        auto* col = o->add<eng::TerrainCollider>();
        col->resolution = 9;
        col->size = {80, 12, 60};
        col->seed = 7;
        col->hillSpacing = 20;
        col->heights = c.heights;
        col->center = {1, 0.5f, -2};
        auto* terrain = o->add<eng::Terrain>();
        o->setActive(true);
        EXPECT_EQ(terrain->heightfield().resolution, 9);
        EXPECT_EQ(terrain->size, col->size);
        for (int i = 0; i < 200; ++i) {
            const eng::vec3 p = o->transform.transformPoint({(i * 37 % 97) * 0.85f, 0, (i * 53 % 89) * 0.7f});
            ASSERT_NEAR(terrain->groundHeight(p.x, p.z), col->heightAt(p.x, p.z), 1e-3f) << "at " << p.x << ", " << p.z;
        }
        eng::destroy(o);
        eng::engine().frame(0.0f);
    }
}

TEST_F(TerrainTest, MeshVerticesLieOnTheHeightfield) {
    eng::SceneObject* o = eng::engine().activeScene()->createObject("Ground");
    o->setActive(false);
    auto* terrain = o->add<eng::Terrain>();
    terrain->resolution = 17;
    terrain->size = {64, 10, 32};
    o->setActive(true);
    const eng::Mesh& m = *terrain->mesh();
    ASSERT_EQ(m.vertices.size(), 17u * 17u);
    EXPECT_EQ(m.indices.size(), 16u * 16u * 6u);
    for (const eng::Vertex& v : m.vertices)
        ASSERT_NEAR(v.position.y, terrain->heightfield().heightAt(v.position.x, v.position.z), 1e-4f);
    EXPECT_NEAR(m.bounds().extents.x, 32.0f, 1e-3f);
    EXPECT_NEAR(m.bounds().extents.y, 5.0f, 1e-3f);  // generated hills span the full height range
}

TEST_F(TerrainTest, WrongNumberOfHeightsGivesFlatGroundAndAMessage) {
    eng::log().clearRecent();
    eng::SceneObject* o = eng::engine().activeScene()->createObject("Ground");
    o->setActive(false);
    auto* terrain = o->add<eng::Terrain>();
    terrain->resolution = 4;
    terrain->heights = {0.5f, 0.5f};
    o->setActive(true);
    EXPECT_FLOAT_EQ(terrain->groundHeight(10, 10), 0.0f);
    ASSERT_FALSE(eng::log().recent().empty());
    EXPECT_NE(eng::log().recent().back().find("2 heights for resolution 4"), std::string::npos);
}

}  // namespace

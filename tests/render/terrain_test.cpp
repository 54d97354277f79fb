// The drawn terrain and the terrain collider describe the same ground.
#include "platform/render/terrain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/terrain_collider.h"
#include "platform/render/terrain_look.h"
#include "support/engine_fixture.h"

namespace {

class TerrainTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::freshEngine();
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

// The drawn tiles are the whole mesh cut up: the same triangles, none lost or doubled, so the
// seams have neither holes nor overlaps, and each tile's box holds its triangles.
TEST_F(TerrainTest, TilesCoverTheGroundExactlyOnce) {
    using Triangle = std::array<float, 9>;
    auto trianglesOf = [](const eng::Mesh& m, std::vector<Triangle>& out) {
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            Triangle t;
            for (int k = 0; k < 3; ++k)
                for (int c = 0; c < 3; ++c)
                    t[static_cast<size_t>(k * 3 + c)] = m.vertices[m.indices[i + k]].position[c];
            out.push_back(t);
        }
    };
    // Sides of a whole number of tiles, one cell more, and fewer cells than one tile.
    for (int resolution : {2 * eng::Terrain::kTileCells + 1, 2 * eng::Terrain::kTileCells + 2, 7}) {
        SCOPED_TRACE(resolution);
        eng::SceneObject* o = eng::engine().activeScene()->createObject("Ground");
        o->setActive(false);
        auto* terrain = o->add<eng::Terrain>();
        terrain->resolution = resolution;
        terrain->size = {90, 14, 60};
        terrain->center = {-3, 0, 2};
        o->setActive(true);
        const int side = (resolution - 1 + eng::Terrain::kTileCells - 1) / eng::Terrain::kTileCells;
        ASSERT_EQ(terrain->tiles().size(), static_cast<size_t>(side * side));

        std::vector<Triangle> whole, tiled;
        trianglesOf(*terrain->mesh(), whole);
        for (const eng::TerrainTile& tile : terrain->tiles()) {
            const size_t first = tiled.size();
            trianglesOf(*tile.mesh, tiled);
            for (size_t t = first; t < tiled.size(); ++t)
                for (int k = 0; k < 3; ++k)
                    for (int c = 0; c < 3; ++c)
                        ASSERT_LE(std::abs(tiled[t][static_cast<size_t>(k * 3 + c)] - tile.bounds.center[c]),
                                  tile.bounds.extents[c] + 1e-4f);
        }
        std::sort(whole.begin(), whole.end());
        std::sort(tiled.begin(), tiled.end());
        EXPECT_EQ(tiled, whole);
        eng::destroy(o);
        eng::engine().frame(0.0f);
    }
}

// A distant tile stands on the ground's own samples, and its skirt reaches below every point of
// the full tile's edge beside it, so where the two forms meet no gap shows.
TEST_F(TerrainTest, DistantTilesSitOnTheGroundAndTheirSkirtsCloseTheSeams) {
    eng::SceneObject* o = eng::engine().activeScene()->createObject("Ground");
    o->setActive(false);
    auto* terrain = o->add<eng::Terrain>();
    terrain->resolution = 2 * eng::Terrain::kTileCells + 3;  // a short last row too
    terrain->size = {120, 30, 120};
    terrain->hillSpacing = 9;  // bumpy: the coarse form leaves out a lot
    o->setActive(true);
    const eng::Mesh& whole = *terrain->mesh();
    auto onGround = [&](eng::vec3 p) {
        for (const eng::Vertex& v : whole.vertices)
            if (v.position == p) return true;
        return false;
    };
    for (const eng::TerrainTile& tile : terrain->tiles()) {
        const eng::Mesh& fine = *tile.mesh;
        const eng::Mesh& far = *tile.distant;
        const size_t fullTile = 6u * eng::Terrain::kTileCells * eng::Terrain::kTileCells;
        if (fine.indices.size() == fullTile) {
            ASSERT_LT(far.indices.size(), fine.indices.size() / 4);
        }
        std::vector<eng::vec3> top;
        float skirt = 1e9f;
        for (const eng::Vertex& v : far.vertices) {
            if (onGround(v.position)) {
                top.push_back(v.position);
                continue;
            }
            // Skirt vertices hang straight below a top one.
            float above = -1.0f;
            for (const eng::Vertex& t : far.vertices)
                if (t.position.x == v.position.x && t.position.z == v.position.z && t.position.y > v.position.y &&
                    onGround(t.position))
                    above = t.position.y;
            ASSERT_GE(above, 0.0f) << "a distant vertex off the ground and under none";
            skirt = std::min(skirt, above - v.position.y);
        }
        const eng::vec3 lo = fine.bounds().center - fine.bounds().extents,
                        hi = fine.bounds().center + fine.bounds().extents;
        for (const eng::Vertex& v : fine.vertices) {
            const eng::vec3 p = v.position;
            for (int axis : {0, 2}) {
                if (p[axis] != lo[axis] && p[axis] != hi[axis]) continue;
                // The distant edge on this side, as a line over the other horizontal axis.
                const int along = 2 - axis;
                float below = -1e9f, above = 1e9f, hBelow = 0, hAbove = 0;
                for (const eng::vec3& t : top) {
                    if (t[axis] != p[axis]) continue;
                    if (t[along] <= p[along] && t[along] > below) below = t[along], hBelow = t.y;
                    if (t[along] >= p[along] && t[along] < above) above = t[along], hAbove = t.y;
                }
                ASSERT_TRUE(below > -1e9f && above < 1e9f);
                const float f = above > below ? (p[along] - below) / (above - below) : 0.0f;
                const float coarse = hBelow + (hAbove - hBelow) * f;
                EXPECT_LE(std::abs(coarse - p.y), skirt - 0.4f) << "at " << p.x << ", " << p.z;
            }
        }
    }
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

TEST_F(TerrainTest, TracksAndLooksRepaintTheSameGround) {
    eng::SceneObject* o = eng::engine().activeScene()->createObject("Ground");
    o->setActive(false);
    auto* terrain = o->add<eng::Terrain>();
    terrain->resolution = 9;
    terrain->size = {32, 0, 32};                                       // flat, so the slope colours stay out of the way
    terrain->grassColor = terrain->dirtColor = {0.2f, 0.6f, 0.2f, 1};  // dirt patches look alike
    terrain->trackColor = {0.6f, 0.4f, 0.2f, 1};
    terrain->trackMask.assign(81, 0.0f);
    for (int z = 0; z < 9; ++z) terrain->trackMask[static_cast<size_t>(z) * 9 + 4] = 1.0f;  // a track along +Z
    o->setActive(true);
    auto colour = [&](int x, int z) { return terrain->mesh()->vertices[static_cast<size_t>(z) * 9 + x].color; };
    auto rg = [](eng::vec4 c) { return c.r / c.g; };  // independent of the soft brightness patches
    EXPECT_NEAR(rg(colour(4, 3)), 1.5f, 0.01f) << "on the track";
    EXPECT_NEAR(rg(colour(1, 3)), 1.0f / 3.0f, 0.01f) << "beside it";

    // A winter look over the same heights: snow beside the track, frozen mud on it.
    eng::SceneObject* winter = eng::engine().activeScene()->createObject("Winter");
    winter->setActive(false);
    auto* look = winter->add<eng::TerrainLook>();
    look->terrain = terrain;
    look->grassColor = look->dirtColor = {0.9f, 0.9f, 0.95f, 1};
    look->trackColor = {0.45f, 0.45f, 0.5f, 1};
    winter->setActive(true);
    EXPECT_NEAR(rg(colour(1, 3)), 1.0f, 0.01f);
    EXPECT_NEAR(rg(colour(4, 3)), 1.0f, 0.01f);
    EXPECT_NEAR(terrain->mesh()->vertices[10].color.b / terrain->mesh()->vertices[10].color.r, 0.95f / 0.9f, 0.01f);
    EXPECT_EQ(terrain->heightfield().resolution, 9);

    // Snow on everything above a snow line below the ground: a new mesh, not the cached one.
    terrain->snowLine = -100.0f;
    terrain->snowColor = {0.4f, 0.8f, 0.8f, 1};
    terrain->trackMask.clear();
    terrain->rebuild();
    EXPECT_NEAR(rg(colour(1, 3)), 0.5f, 0.01f);

    // A mask of the wrong size draws no tracks and says why.
    eng::log().clearRecent();
    terrain->trackMask = {1.0f, 1.0f};
    terrain->rebuild();
    EXPECT_NEAR(rg(colour(4, 3)), rg(colour(1, 3)), 0.01f);
    ASSERT_FALSE(eng::log().recent().empty());
    EXPECT_NE(eng::log().recent().back().find("2 track mask values for 81 samples"), std::string::npos);
}

}  // namespace

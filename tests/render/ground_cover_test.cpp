// Ground under opaque boxes: which cells are left out, and that a box hidden or moved after the
// scene loaded never leaves a hole in the ground.
#include "platform/render/ground_cover.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/graphics.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/terrain.h"
#include "render/gl_session.h"

namespace {

/// A flat tile of 4 x 4 cells of 1 m at height 0 from (0, 0), split as the terrain splits them.
eng::Mesh flatTile() {
    // Vertices go in row by row, five along x for each z, so vertex (x, z) has index z * 5 + x.
    // The index arithmetic below relies on this order.
    eng::Mesh m;
    for (int z = 0; z <= 4; ++z)
        for (int x = 0; x <= 4; ++x) {
            eng::Vertex v;
            v.position = {static_cast<float>(x), 0.0f, static_cast<float>(z)};
            m.vertices.push_back(v);
        }
    for (uint32_t z = 0; z < 4; ++z)
        for (uint32_t x = 0; x < 4; ++x) {
            // Cell x = 1, z = 2 gets a = 11, b = 12, c = 16, e = 17. Its two triangles share the
            // diagonal b-c and take six indices, which is why the test below counts cells as
            // indices / 6.
            const uint32_t a = z * 5 + x, b = a + 1, c = a + 5, e = c + 1;
            m.indices.insert(m.indices.end(), {a, b, c, b, e, c});
        }
    m.changed();
    return m;
}

/// A box by its low and high corners.
eng::Bounds box(eng::vec3 lo, eng::vec3 hi) { return {0.5f * (lo + hi), 0.5f * (hi - lo)}; }

// Runs uncoveredTile on the 16-cell tile and checks two results together: how many cells remain,
// and which boxes the missing cells depend on. A box wrongly left unmarked would matter later,
// when it is hidden or moved.
TEST(GroundCover, LeavesOutOnlyCellsWhollyInsideBoxesThatHoldTheGround) {
    struct Case {
        const char* what;
        std::vector<eng::Bounds> boxes;
        size_t cellsLeft;
        std::vector<bool> relied;
    };
    // A box from 1 to 3 on both axes holds 2 x 2 cells, so 16 - 4 = 12 remain. Starting at 1.01
    // and ending at 2.99 cuts into both columns, so no cell is wholly inside. In the last case the
    // cell from x = 2 to 3 is split at 2.5: neither box holds it alone, but together they cover
    // the row of four.
    const Case cases[] = {
        {"a box sunk into the ground over the middle", {box({1, -0.1f, 1}, {3, 0.1f, 3})}, 12, {true}},
        {"the ground exactly at the box's bottom", {box({1, 0, 1}, {3, 0.1f, 3})}, 12, {true}},
        {"a hair above the ground: a ray passes under it", {box({1, 0.001f, 1}, {3, 0.1f, 3})}, 16, {false}},
        {"its top below the ground", {box({1, -0.2f, 1}, {3, -0.1f, 3})}, 16, {false}},
        {"short of the cells' edges", {box({1.01f, -0.1f, 1}, {2.99f, 0.1f, 3})}, 16, {false}},
        {"two boxes meeting over a row, one far away",
         {box({0, -0.1f, 0}, {2.5f, 0.1f, 1}), box({2.5f, -0.1f, 0}, {4, 0.1f, 1}), box({9, -1, 9}, {10, 1, 10})},
         12,
         {true, true, false}},
    };
    const eng::Mesh tile = flatTile();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One flag per box, sized and cleared before the call, which marks the boxes it relied on.
        std::vector<bool> relied(c.boxes.size(), false);
        const auto left = eng::uncoveredTile(tile, eng::mat4(1.0f), c.boxes, relied);
        // An empty result stands for a tile with nothing left out, so it counts as all 16 cells.
        EXPECT_EQ(left ? left->indices.size() / 6 : 16u, c.cellsLeft);
        EXPECT_EQ(relied, c.relied);
    }
}

// A quarter turn keeps the box's faces along the world's axes, while 30 degrees does not, so its
// world bounds would claim ground the box leaves bare.
TEST(GroundCover, OnlyOpaqueBoxesAlongTheWorldsAxesCover) {
    struct Case {
        const char* what;
        const char* mesh;
        eng::vec3 euler;
        eng::ShaderKind shader;
        bool covers;
    };
    const Case cases[] = {
        {"a lit box", "box", {0, 0, 0}, eng::ShaderKind::Lit, true},
        {"turned a quarter round", "box", {0, 90, 0}, eng::ShaderKind::Lit, true},
        {"turned a little", "box", {0, 30, 0}, eng::ShaderKind::Unlit, false},
        {"see-through", "box", {0, 0, 0}, eng::ShaderKind::Transparent, false},
        {"a sphere", "sphere", {0, 0, 0}, eng::ShaderKind::Lit, false},
    };
    test_support::freshEngine();
    ASSERT_TRUE(eng::engine().loadSceneNow("render_empty"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng::SceneObject* o = eng::engine().activeScene()->createObject("Box");
        o->transform.setEulerAngles(c.euler);
        o->transform.setLocalScale({4, 0.1f, 2});
        auto* mr = o->add<eng::MeshRenderer>();
        mr->mesh = c.mesh;
        mr->material.shader = c.shader;
        EXPECT_EQ(eng::isCoveringBox(*mr), c.covers);
        eng::destroy(o);
    }
    eng::engine().reset();
}

using render_test::GlTest;
using render_test::near;
using render_test::pixel;
using render_test::Rgb;

TEST_P(GlTest, GroundUnderABoxIsLeftOutOnlyWhileTheBoxIsThere) {
    ASSERT_TRUE(eng::engine().loadSceneNow("render_box"));
    // With the scene's own boxes hidden, the triangle counts below come from the ground and the
    // street alone.
    for (const char* name : {"RedBox", "GreenBox"})
        eng::engine().find(name)->get<eng::MeshRenderer>()->setEnabled(false);
    eng::SceneObject* ground = eng::engine().activeScene()->createObject("Ground");
    // The object stays inactive until its terrain is filled in, so that the terrain is enabled
    // with its final size and heights.
    ground->setActive(false);
    ground->transform.setPosition({-20, -3, 0});
    auto* terrain = ground->add<eng::Terrain>();
    terrain->resolution = 9;  // cells of 5 m
    terrain->size = {40, 1, 40};
    // One height per grid point: 9 x 9 = 81 for 8 x 8 cells.
    terrain->heights.assign(81, 0.0f);
    terrain->material.shader = eng::ShaderKind::Unlit;
    ground->setActive(true);
    eng::SceneObject* street = eng::engine().activeScene()->createObject("Street");
    // The street spans x -10 to 10 and z 5 to 25, exactly on the 5 m cell edges, and y -3.1 to
    // -2.7, which holds the ground at -3. That covers 4 x 4 whole cells.
    street->transform.setPosition({0, -2.9f, 15});
    street->transform.setLocalScale({20, 0.4f, 20});
    auto* mr = street->add<eng::MeshRenderer>();
    mr->material.shader = eng::ShaderKind::Unlit;
    mr->material.color = {1, 0, 0, 1};
    // As at a scene load: the ground under the street is settled with the objects of the scene.
    for (auto& hook : eng::engine().hooks.sceneLoaded) hook(*eng::engine().activeScene());

    // The street's top 12 m ahead, over the ground 13 m ahead.
    const eng::PixelImage covered = frameAndCapture();
    // 128 ground triangles less 32 covered ones plus the box's 12 make 108. The number is kept
    // because the last frame must come back to it.
    const int coveredTriangles = eng::graphics().stats().triangles;
    // Row 167 lies 47 below the middle row 120, so the view ray drops 47 / 120 * tan(30 deg) =
    // 0.226 m per metre and meets the street's top, 2.7 m down, after about 12 m.
    EXPECT_TRUE(near(pixel(covered, 160, 167), {255, 0, 0}));
    EXPECT_EQ(coveredTriangles, 2 * 8 * 8 - 2 * 4 * 4 + 12);  // the ground but 4 x 4 cells, the box
    // Each undo must restore what its apply changed, since all changes run one after another on
    // the same scene.
    struct Change {
        const char* what;
        void (*apply)(eng::SceneObject& street, eng::SceneObject& camera);
        void (*undo)(eng::SceneObject& street, eng::SceneObject& camera);
    };
    const Change changes[] = {
        {"hidden", [](eng::SceneObject& s, eng::SceneObject&) { s.setActive(false); },
         [](eng::SceneObject& s, eng::SceneObject&) { s.setActive(true); }},
        {"moved",
         [](eng::SceneObject& s, eng::SceneObject&) {
             // At x = 60 the street spans 50 to 70, well past the ground's edge at x = 20.
             s.transform.setPosition({60, -2.9f, 15});
         },
         [](eng::SceneObject& s, eng::SceneObject&) {
             s.transform.setPosition({0, -2.9f, 15});
         }},
        // From inside, the box's faces turn away and are not drawn.
        {"camera_inside",
         [](eng::SceneObject&, eng::SceneObject& c) {
             // Height -2.8 is inside the street's box yet above the ground at -3, so the ground
             // must show although the street is still active and in place.
             c.transform.setPosition({0, -2.8f, 10});
         },
         [](eng::SceneObject&, eng::SceneObject& c) {
             c.transform.setPosition({0, 0, 0});
         }},
    };
    eng::SceneObject* camera = eng::engine().find("Camera");
    ASSERT_TRUE(camera);
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply(*street, *camera);
        const eng::PixelImage img = frameAndCapture();
        keep(img, std::string("ground_cover_") + c.what);
        // Black is the background showing through, and red would mean the street is still drawn.
        // The ground's own colour has to differ from both.
        EXPECT_FALSE(near(pixel(img, 160, 167), {0, 0, 0}, 8)) << "a hole in the ground";
        EXPECT_FALSE(near(pixel(img, 160, 167), {255, 0, 0}));
        c.undo(*street, *camera);
    }
    // The last undo shows in the counts only after another frame, in which the covered cells must
    // be left out again.
    frameAndCapture();
    EXPECT_EQ(eng::graphics().stats().triangles, coveredTriangles);
}

}  // namespace

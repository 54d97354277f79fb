// GroundShape answers every triangle query exactly as Bullet's heightfield does; it only skips
// the cell walk when the walk would have found nothing.
#include "platform/physics/ground_shape.h"

#include <BulletCollision/CollisionShapes/btTriangleCallback.h>
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <vector>

namespace eng {
namespace {

struct Recorder : btTriangleCallback {
    std::vector<std::tuple<int, int, float, float, float>> seen;  // part, index, heights
    void processTriangle(btVector3* t, int part, int index) override {
        seen.emplace_back(part, index, t[0].y(), t[1].y(), t[2].y());
    }
};

TEST(GroundShapeTest, QueriesFindTheTrianglesOfTheHeightfield) {
    constexpr int kRes = 17;
    std::vector<float> heights(kRes * kRes);
    for (int j = 0; j < kRes; ++j)
        for (int i = 0; i < kRes; ++i) heights[j * kRes + i] = 4.0f + 3.0f * std::sin(i * 0.7f) * std::cos(j * 0.45f);
    heights[5 * kRes + 9] = 14.0f;  // a lone spike in one cell corner
    GroundShape ground(kRes, kRes, heights.data(), 0.0f, 15.0f, 1, false);
    btHeightfieldTerrainShape plain(kRes, kRes, heights.data(), 0.0f, 15.0f, 1, false);
    for (btHeightfieldTerrainShape* s : {static_cast<btHeightfieldTerrainShape*>(&ground), &plain}) {
        s->setLocalScaling(btVector3(2.5f, 1.0f, 2.5f));
        s->buildAccelerator();
    }
    ground.buildCellRanges();

    // Boxes in the shape's space (centred on the terrain's bounds: x, z in -20..20, y in -7.5..7.5).
    struct Box {
        btVector3 min, max;
        bool hitsTriangles;
    };
    const Box boxes[] = {
        {{-3, 6.9f, -3}, {-2, 7.4f, -2}, false},            // above the highest ground
        {{-3, -7.4f, -3}, {-2, -7.3f, -2}, false},          // below the lowest
        {{-30, -20, -30}, {30, 20, 30}, true},              // everything
        {{-1, -3.5f, -1}, {1, 3.5f, 1}, true},              // through the ground
        {{2.0f, 6.0f, -8.0f}, {3.0f, 6.6f, -7.0f}, true},   // reaches down to the spike only
        {{4.0f, 6.0f, -7.4f}, {4.5f, 6.6f, -7.2f}, true},   // beside the spike: Bullet's walk reaches one cell out
        {{-19.9f, 5, -19.9f}, {-19.5f, 6, -19.5f}, false},  // a corner cell, above it
        {{19.5f, -7.0f, 19.5f}, {25, 3.5f, 25}, true},      // past the far edge, through it
        {{40, -3.5f, 40}, {41, 3.5f, 41}, false},           // outside the terrain
    };
    for (const Box& b : boxes) {
        Recorder mine, theirs;
        ground.processAllTriangles(&mine, b.min, b.max);
        plain.processAllTriangles(&theirs, b.min, b.max);
        const std::vector<std::tuple<int, int, float, float, float>> none;
        EXPECT_EQ(mine.seen, theirs.seen) << "box at " << b.min.x() << ", " << b.min.y() << ", " << b.min.z();
        if (b.hitsTriangles) {
            // Bullet's walk drops nothing by height, so the box must meet a triangle's height range
            // for the test to mean something.
            bool reaches = false;
            for (const auto& [part, index, y0, y1, y2] : theirs.seen)
                reaches |= std::max({y0, y1, y2}) >= b.min.y() && std::min({y0, y1, y2}) <= b.max.y();
            EXPECT_TRUE(reaches) << "box at " << b.min.x() << ", " << b.min.y() << ", " << b.min.z();
        } else {
            EXPECT_EQ(mine.seen, none);
        }
    }
}

}  // namespace
}  // namespace eng

// Strip renderer: points joined into quads, skipped when too close, kept in a ring.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/strip_renderer.h"
#include "support/engine_fixture.h"

namespace {

class StripTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::freshEngine();
        ASSERT_TRUE(eng::engine().loadSceneNow("render_empty"));
        strip = eng::engine().activeScene()->createObject("Marks")->add<eng::StripRenderer>();
    }
    void TearDown() override { eng::engine().reset(); }
    eng::StripRenderer* strip = nullptr;
};

const eng::vec3 kUp{0, 1, 0};

TEST_F(StripTest, JoinedPointsMakeQuadsOfTheStripWidthOnTheSurface) {
    int last = strip->addSegment({0, 0, 0}, kUp, 0.9f, -1);
    EXPECT_EQ(last, 0);
    last = strip->addSegment({0, 0, 1}, kUp, 0.9f, last);
    EXPECT_EQ(last, 1);
    last = strip->addSegment({0, 0, 2}, kUp, 0.5f, last);
    const eng::Mesh& m = strip->mesh();
    ASSERT_EQ(m.vertices.size(), 8u);  // two quads
    ASSERT_EQ(m.indices.size(), 12u);
    for (const eng::Vertex& v : m.vertices) {
        EXPECT_NEAR(std::abs(v.position.x), 0.5f * strip->width, 1e-5f);
        EXPECT_NEAR(v.position.y, strip->groundOffset, 1e-5f);
    }
    EXPECT_FLOAT_EQ(m.vertices.back().color.a, 0.5f);  // the point's intensity is its opacity
    // Triangles face up (counter-clockwise seen from above in our axes).
    const auto& a = m.vertices[m.indices[0]].position;
    const auto& b = m.vertices[m.indices[1]].position;
    const auto& c = m.vertices[m.indices[2]].position;
    EXPECT_LT(glm::cross(b - a, c - a).y, 0.0f);
}

TEST_F(StripTest, ReturnValuesFollowIntensityDistanceAndJoining) {
    struct Case {
        const char* what;
        eng::vec3 point;
        float intensity;
        int expect;  // -2: a new index
    };
    const int first = strip->addSegment({0, 0, 0}, kUp, 1.0f, -1);
    const Case cases[] = {
        {"no intensity", {0, 0, 1}, 0.0f, -1},
        {"negative intensity", {0, 0, 1}, -0.5f, -1},
        {"closer than minDistance", {0, 0, 0.05f}, 1.0f, first},
        {"far enough", {0, 0, 0.5f}, 1.0f, -2},
    };
    for (const Case& c : cases) {
        const int got = strip->addSegment(c.point, kUp, c.intensity, first);
        if (c.expect == -2)
            EXPECT_GT(got, first) << c.what;
        else
            EXPECT_EQ(got, c.expect) << c.what;
    }
    // A previous point too far away starts a new strip: no quad joins them.
    const int far = strip->addSegment({0, 0, 50}, kUp, 1.0f, first);
    EXPECT_GE(far, 0);
    EXPECT_EQ(strip->mesh().vertices.size(), 4u);  // only the 0 -> 0.5 quad
}

TEST_F(StripTest, RingDropsTheOldestPointsAndTheirQuads) {
    strip->maxSegments = 4;
    int last = -1;
    for (int i = 0; i < 10; ++i) last = strip->addSegment({0, 0, static_cast<float>(i)}, kUp, 1.0f, last);
    EXPECT_EQ(strip->count(), 4);
    EXPECT_EQ(last, 9 % 4);
    // Points 6..9 are kept; 6 joined 5 (gone), so three quads remain.
    EXPECT_EQ(strip->mesh().vertices.size(), 12u);
    strip->clear();
    EXPECT_EQ(strip->count(), 0);
    EXPECT_TRUE(strip->mesh().vertices.empty());
}

}  // namespace

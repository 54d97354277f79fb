// Primitive meshes: sizes, and triangles that face the way their normals say.
#include "platform/render/mesh.h"

#include <gtest/gtest.h>

namespace {

struct PrimitiveCase {
    const char* name;
    eng::vec3 extents;
};

TEST(Primitives, HaveUnitSizesAndOutwardFacingTriangles) {
    const PrimitiveCase cases[] = {
        {"box", {0.5f, 0.5f, 0.5f}},     {"sphere", {0.5f, 0.5f, 0.5f}}, {"cylinder", {0.5f, 0.5f, 0.5f}},
        {"capsule", {0.5f, 1.0f, 0.5f}}, {"cone", {0.5f, 0.5f, 0.5f}},   {"plane", {0.5f, 0.0f, 0.5f}},
        {"quad", {0.5f, 0.5f, 0.0f}},    {"arrow", {0.5f, 0.5f, 0.5f}},
    };
    ASSERT_EQ(std::size(cases), eng::primitiveNames().size());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = eng::primitiveMesh(c.name);
        ASSERT_TRUE(mesh);
        EXPECT_NEAR(glm::length(mesh->bounds().center), 0.0f, 1e-4f);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(mesh->bounds().extents[i], c.extents[i], 1e-3f);
        ASSERT_EQ(mesh->indices.size() % 3, 0u);
        int wrong = 0;
        for (size_t t = 0; t < mesh->indices.size(); t += 3) {
            const auto& a = mesh->vertices[mesh->indices[t]];
            const auto& b = mesh->vertices[mesh->indices[t + 1]];
            const auto& d = mesh->vertices[mesh->indices[t + 2]];
            const eng::vec3 n = glm::cross(b.position - a.position, d.position - a.position);
            if (glm::length(n) < 1e-7f) continue;  // degenerate triangles at the poles
            // Counter-clockwise seen from the front in our left-handed axes: the right-handed
            // cross product points inwards.
            if (glm::dot(n, a.normal + b.normal + d.normal) >= 0.0f) ++wrong;
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(Primitives, UnknownNameGivesNoMeshAndSharedOnesAreReused) {
    EXPECT_EQ(eng::primitiveMesh("teapot"), nullptr);
    EXPECT_EQ(eng::primitiveMesh("box"), eng::primitiveMesh("box"));
}

TEST(Primitives, RoundOnesHaveACoarseFormOfTheSameShape) {
    for (const char* name : {"sphere", "cylinder", "capsule", "cone"}) {
        SCOPED_TRACE(name);
        const auto whole = eng::primitiveMesh(name);
        const eng::Mesh* coarse = eng::coarsePrimitive(whole.get());
        ASSERT_NE(coarse, nullptr);
        EXPECT_EQ(eng::coarsePrimitive(whole.get()), coarse);  // built once
        EXPECT_LE(coarse->indices.size() * 2, whole->indices.size());
        EXPECT_NEAR(glm::distance(coarse->bounds().center, whole->bounds().center), 0.0f, 1e-4f);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(coarse->bounds().extents[i], whole->bounds().extents[i], 1e-3f);
        // Its corners lie on the whole form's surface: every coarse vertex is a vertex of the whole
        // mesh (16 of its 32 sides, and every other ring), with the same normal.
        int off = 0;
        for (const eng::Vertex& v : coarse->vertices) {
            bool found = false;
            for (const eng::Vertex& w : whole->vertices)
                if (glm::distance(v.position, w.position) < 1e-4f && glm::distance(v.normal, w.normal) < 1e-3f) {
                    found = true;
                    break;
                }
            off += found ? 0 : 1;
        }
        EXPECT_EQ(off, 0);
    }
    // Flat primitives and meshes of one's own have none.
    for (const char* name : {"box", "plane", "quad"})
        EXPECT_EQ(eng::coarsePrimitive(eng::primitiveMesh(name).get()), nullptr);
    const eng::Mesh copy = *eng::primitiveMesh("cylinder");
    EXPECT_EQ(eng::coarsePrimitive(&copy), nullptr);
    EXPECT_EQ(eng::coarsePrimitive(nullptr), nullptr);
}

TEST(Mesh, CopiesGetTheirOwnIdAndChangesBumpTheVersion) {
    eng::Mesh m = *eng::primitiveMesh("box");
    EXPECT_NE(m.id(), eng::primitiveMesh("box")->id());
    const auto v = m.version();
    m.vertices.push_back({eng::vec3(3, 0, 0)});
    m.changed();
    EXPECT_GT(m.version(), v);
    EXPECT_NEAR(m.bounds().center.x + m.bounds().extents.x, 3.0f, 1e-5f);
}

}  // namespace

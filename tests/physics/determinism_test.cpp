// The same inputs give the same final poses, run after run.
#include <gtest/gtest.h>

#include "physics_support.h"
#include "platform/physics/terrain_collider.h"

using namespace eng;

namespace {

// Builds, runs and samples one complete scene, with nothing carried over from an earlier call
// because it starts from a fresh engine.
std::vector<float> runPile() {
    startEmptyScene();
    SceneObject* t = makeObject("Terrain", vec3(-20, -2, -20));
    auto* terrain = t->add<TerrainCollider>();
    // 17 samples per side make 16 cells of 2.5 m across the 40 m field.
    terrain->resolution = 17;
    terrain->size = vec3(40, 3, 40);
    std::vector<SceneObject*> crates;
    for (int i = 0; i < 12; ++i) {
        // Three columns, four layers, with every odd crate shifted in z: crate 7 lands at x 0, y
        // 3.2, z 0.2 and is turned 49 degrees.
        SceneObject* c =
            makeBox("Crate", vec3((i % 3) * 0.6f - 0.6f, 2.0f + 0.6f * (i / 3), (i % 2) * 0.2f), vec3(0.5f), 25.0f);
        c->transform.setEulerAngles(vec3(0, 7.0f * i, 0));
        crates.push_back(c);
    }
    SceneObject* plough = makeBox("Plough", vec3(-6, 1, 0), vec3(1, 2, 4), 100.0f);
    plough->get<Rigidbody>()->setKinematic(true);
    plough->add<Mover>()->velocity = vec3(3, 0, 0);
    engine().advance(1.5);
    for (SceneObject* c : crates)
        c->get<Rigidbody>()->addExplosionForce(300.0f, vec3(0, 0, 0), 10.0f, 1.0f, ForceMode::Impulse);
    engine().advance(2.0);
    std::vector<float> out;
    for (SceneObject* c : crates) {
        const vec3 p = c->transform.position();
        const quat q = c->transform.rotation();
        out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
}

TEST(Determinism, SameInputsSameFinalPoses) {
    const std::vector<float> first = runPile();
    const std::vector<float> second = runPile();
    // Exact float equality over 12 crates times 7 values; a tolerance would hide small drift
    // between runs.
    EXPECT_EQ(first, second);
}

}  // namespace

// Particle systems simulate without GL: emission, bursts, lifetimes, presets, the quality budget.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_file.h"
#include "platform/core/scene_object.h"
#include "platform/render/particle_system.h"
#include "platform/render/quality.h"
#include "support/engine_fixture.h"

namespace {

// Gives each test a fresh engine with the render_empty scene at quality level 4. The level is
// static and outlives the engine's reset, so TearDown sets it back to 2 for the tests that follow.
class ParticleTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::freshEngine();
        ASSERT_TRUE(eng::engine().loadSceneNow("render_empty"));
        eng::Quality::setLevel(4, true);
    }
    void TearDown() override {
        eng::engine().reset();
        eng::Quality::setLevel(2, true);
    }

    // Adds the system to an inactive object because enabling it plays it: a burst would otherwise
    // fire with default settings. The fixed seed makes runs repeatable. With active false the
    // system is returned before it has played.
    eng::ParticleSystem* make(const eng::ParticleSettings& s, bool active = true) {
        eng::SceneObject* o = eng::engine().activeScene()->createObject("Effect");
        o->setActive(false);
        auto* ps = o->add<eng::ParticleSystem>();
        ps->settings = s;
        ps->seed = 5;
        o->setActive(active);
        return ps;
    }
    /// A preset of the game's particles.json.
    static eng::ParticleSettings preset(const char* name) {
        // Presets are looked up through the engine's content folder, so this has to be set before
        // fromPreset.
        eng::engine().contentDir = test_support::gameContentDir();
        const std::optional<eng::ParticleSettings> s = eng::ParticleSettings::fromPreset(name);
        EXPECT_TRUE(s.has_value()) << name;
        // A missing preset has already failed the expectation above; the default settings let the
        // test go on without reading an empty optional.
        return s.value_or(eng::ParticleSettings{});
    }
};

TEST_F(ParticleTest, ContinuousEmissionFollowsTheRateAndParticlesDieAtTheirLifetime) {
    eng::ParticleSettings s;
    s.rateOverTime = 50;
    s.startLifetime = 1.0f;
    // Without variation all particles live exactly one second, so the steady count is rate times
    // lifetime, 50 * 1.0 = 50.
    s.lifetimeVariation = 0.0f;
    auto* ps = make(s);
    for (int i = 0; i < 25; ++i) ps->simulate(0.02f);  // half a second
    EXPECT_NEAR(ps->particleCount(), 25, 1);
    for (int i = 0; i < 100; ++i) ps->simulate(0.02f);  // steady state: one lifetime's worth
    EXPECT_NEAR(ps->particleCount(), 50, 2);
    // Stops new particles while the living ones keep ageing. The 51 steps make 1.02 s, just over a
    // lifetime, so even the youngest is gone.
    ps->emitting = false;
    for (int i = 0; i < 51; ++i) ps->simulate(0.02f);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleTest, BurstsFireOnPlayAndAtEachLoop) {
    eng::ParticleSettings s;
    s.rateOverTime = 0;
    s.burstCount = 30;
    s.duration = 1.0f;
    s.startLifetime = 0.5f;
    auto* ps = make(s);  // enabling plays it (playOnAwake)
    EXPECT_EQ(ps->particleCount(), 30);
    // 40 steps make 0.8 s, past the 0.5 s lifetime but short of the 1 s loop. The next 11 reach
    // 1.02 s, just after the second burst.
    for (int i = 0; i < 40; ++i) ps->simulate(0.02f);
    EXPECT_EQ(ps->particleCount(), 0);
    for (int i = 0; i < 11; ++i) ps->simulate(0.02f);  // the loop restarts at 1 s
    EXPECT_EQ(ps->particleCount(), 30);
}

TEST_F(ParticleTest, OneShotEffectStopsAfterItsDurationAndReplaysWhenReactivated) {
    auto* ps = make(preset("Explosion"));
    const int first = ps->particleCount();
    EXPECT_GT(first, 0);
    // Two seconds of steps outlast both the effect's duration and its last particles.
    for (int i = 0; i < 100; ++i) ps->simulate(0.02f);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
    ps->object().setActive(false);
    ps->object().setActive(true);
    EXPECT_EQ(ps->particleCount(), first);
}

TEST_F(ParticleTest, GravityPullsDownAndTheEngineSimulatesEveryFrame) {
    eng::ParticleSettings s;
    s.rateOverTime = 0;
    s.burstCount = 1;
    // With no starting speed only gravity moves the particle, and the 10 s lifetime keeps it alive
    // for the check.
    s.startSpeed = 0;
    s.gravity = 1;
    s.startLifetime = 10;
    auto* ps = make(s);
    // Nothing here calls simulate: the engine's own frames must do it. After 1 s the fall is 0.5 *
    // 9.81 = 4.9 m, and the tolerance allows for stepwise integration.
    eng::engine().advance(1.0);
    ASSERT_EQ(ps->particleCount(), 1);
    EXPECT_NEAR(ps->particles()[0].position.y, -0.5f * 9.81f, 0.4f);
    EXPECT_NEAR(ps->particles()[0].velocity.y, -9.81f, 0.2f);
}

TEST_F(ParticleTest, LowQualityHalvesTheBudget) {
    eng::ParticleSettings s;
    s.rateOverTime = 0;
    s.burstCount = 400;
    s.maxParticles = 100;
    // The burst asks for 400, but maxParticles caps it at 100; at level 1 the same cap becomes 50.
    auto* ps = make(s);
    EXPECT_EQ(ps->particleCount(), 100);
    eng::Quality::setLevel(1, true);
    // The 100 living particles have to go first, and play() then fires the burst again under the
    // new level.
    ps->clear();
    ps->play();
    EXPECT_EQ(ps->particleCount(), 50);
}

TEST_F(ParticleTest, SizeAndColourMoveFromStartToEndOverLife) {
    eng::ParticleSettings s;
    s.startSize = 1, s.endSize = 3;
    s.startColor = {1, 0, 0, 1}, s.endColor = {0, 0, 1, 0};
    auto* ps = make(s);
    eng::Particle p;
    // Age 1 of 2 is halfway: size 1 + (3 - 1) * 0.5 = 2, and red, blue and alpha each meet at 0.5.
    p.lifetime = 2, p.age = 1, p.color = s.startColor;
    EXPECT_FLOAT_EQ(ps->sizeOf(p), 2.0f);
    const eng::Color c = ps->colorOf(p);
    EXPECT_FLOAT_EQ(c.r, 0.5f);
    EXPECT_FLOAT_EQ(c.b, 0.5f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
}

TEST_F(ParticleTest, BoxVolumesFallStraightDownInsideTheirBox) {
    auto* ps = make(preset("Rain"));
    ps->simulate(0.1f);
    ASSERT_GT(ps->particleCount(), 50);
    for (const eng::Particle& p : ps->particles()) {
        ASSERT_LT(p.velocity.y, -15.0f);
        ASSERT_LE(std::abs(p.position.x), 25.5f);
        ASSERT_LE(std::abs(p.position.z), 25.5f);
    }
}

TEST_F(ParticleTest, SettingsAreAuthoredFromAPresetWithChanges) {
    eng::engine().contentDir = test_support::gameContentDir();  // the game's presets
    eng::BuiltTree tree;
    std::string error;
    // The process id in the name keeps test processes running side by side from overwriting each
    // other's file.
    const auto file =
        std::filesystem::path(TRACTOR_BINARY_DIR) / ("render_particles_" + std::to_string(::getpid()) + ".json");
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before it is read.
        std::ofstream(file) << R"({ "objects": [ { "name": "Rain", "components": [
            { "type": "ParticleSystem", "settings": { "preset": "Rain", "rateOverTime": 800 } } ] } ] })";
    }
    ASSERT_TRUE(eng::buildSceneFile(file, eng::engine().templates(), tree, error)) << error;
    auto* ps = tree.roots[0]->get<eng::ParticleSystem>();
    ASSERT_TRUE(ps);
    EXPECT_EQ(ps->settings.preset, "Rain");
    // The value written beside the preset wins over the preset's own, while the fields not written
    // keep the preset's values.
    EXPECT_FLOAT_EQ(ps->settings.rateOverTime, 800.0f);
    EXPECT_EQ(ps->settings.render, eng::ParticleRender::Stretched);  // from the preset
    EXPECT_EQ(ps->settings.shape, eng::EmitShape::Box);

    {
        std::ofstream(file) << R"({ "objects": [ { "name": "Bad", "components": [
            { "type": "ParticleSystem", "settings": { "preset": "Drizzle" } } ] } ] })";
    }
    // An unknown preset must fail the whole build with a message naming the field, instead of
    // falling back to defaults.
    eng::BuiltTree bad;
    EXPECT_FALSE(eng::buildSceneFile(file, eng::engine().templates(), bad, error));
    EXPECT_NE(error.find("preset"), std::string::npos) << error;
    std::filesystem::remove(file);
}

}  // namespace

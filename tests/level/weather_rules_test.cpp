// Environment and weather: which weather variant a level gets, free mode's random one with the
// minimap hidden, scenes without variants, the precipitation over the camera, the scenery made
// once, and the sky.
#include <gtest/gtest.h>

#include <set>

#include "level/env_manager.h"
#include "level/sky_manager.h"
#include "level/snow_controller.h"
#include "level/weather_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "state/m_constants.h"
#include "support/engine_fixture.h"

namespace {

using Mode = MConstants::GAME_MODES;

// The position in this list is the variant number the tests use, and it has to match the order of
// the scene's WeatherItems: level 2 turns on Rain, and blanking WeatherItems[1] is what leaves
// level 2 without weather.
const char* const kVariants[] = {"Clear", "Rain", "Snow", "Fog", "Dusk"};

// Each test loads the small "weather_rules" scene through start(), which sets mode and level, and
// then inspects the objects after one frame. Results are read from the scene itself: which variant
// objects are active, where the effect stands, what the render settings hold and what was logged.
// A random draw depends on the seed, so tests that care set it before calling start().
class WeatherRules : public ::testing::Test {
protected:
    void SetUp() override { test_support::freshEngine(); }
    void TearDown() override { eng::engine().reset(); }

    /// Loads the scene in `mode` at `level`; `before` runs between the load and the first frame.
    template <class Fn = void (*)()>
    void start(
        Mode mode, int level, Fn before = [] {}) {
        // Mode and level are statics that the scene's components read, so they are set before the
        // load.
        MConstants::CurrentGameMode = mode;
        MConstants::CurrentLevelNumber = level;
        std::string err;
        // A failed ASSERT here leaves only start(); the calling test carries on, and its own
        // checks run against whatever scene is there.
        ASSERT_TRUE(eng::engine().loadSceneNow("weather_rules", &err)) << err;
        // The gap between load and first frame lets a test edit the components before the weather
        // is chosen; a later change would miss that choice.
        before();
        eng::engine().frame(1.0f / 30.0f);
    }
    static eng::SceneObject* find(const std::string& path) { return eng::engine().find(path); }
    /// Indices of the weather variants that are on.
    static std::vector<int> activeVariants() {
        std::vector<int> on;
        // The bound is the length of kVariants, so a new name there needs this number raised too.
        // The path is dereferenced directly, so every variant object must exist in the scene.
        for (int i = 0; i < 5; ++i)
            if (find(std::string("Weather/") + kVariants[i])->activeSelf()) on.push_back(i);
        return on;
    }
    static int warnings(const std::string& text) {
        int n = 0;
        // Each matching line adds 1, whatever its severity; a line that contains the text twice
        // still counts once.
        for (const auto& line : eng::log().recent()) n += line.find(text) != std::string::npos;
        return n;
    }
};

TEST_F(WeatherRules, EachLevelHasItsOwnWeatherWhileThereAreVariants) {
    struct Case {
        Mode mode;
        // The variant index is the level minus one, in both level modes: level 3 gives 2 (Snow)
        // and level 5 gives 4 (Dusk).
        int level, variant;
    } cases[] = {
        {Mode::LEVEL, 3, 2}, {Mode::MOUNTAIN_LEVELS, 3, 2}, {Mode::LEVEL, 1, 0}, {Mode::MOUNTAIN_LEVELS, 5, 4}};
    for (const Case& c : cases)
        for (int seed = 1; seed <= 5; ++seed) {
            SCOPED_TRACE(::testing::Message()
                         << "mode " << static_cast<int>(c.mode) << ", level " << c.level << ", seed " << seed);
            eng::Random::seed(seed);
            start(c.mode, c.level);
            EXPECT_EQ(activeVariants(), std::vector<int>{c.variant});
            EXPECT_TRUE(find("Minimap")->activeSelf());
        }
}

TEST_F(WeatherRules, LevelsPastTheVariantsAndFreeModeDrawOneAtRandom) {
    struct Case {
        Mode mode;
        int level;
    } cases[] = {{Mode::LEVEL, 12}, {Mode::MOUNTAIN_LEVELS, 6}, {Mode::LEVEL, 0}, {Mode::FREE, 3}, {Mode::FREE, 1}};
    // Levels 12 and 6 lie past the five variants and level 0 lies before the first. Free mode
    // draws even for levels 1 and 3, which would have a fixed variant in the level modes.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << static_cast<int>(c.mode) << ", level " << c.level);
        std::set<int> seen;
        for (int seed = 1; seed <= 30; ++seed) {
            eng::Random::seed(seed);
            start(c.mode, c.level);
            const std::vector<int> on = activeVariants();
            // Has to be an ASSERT: front() on an empty vector is undefined behaviour.
            ASSERT_EQ(on.size(), 1u) << "seed " << seed;
            seen.insert(on.front());
            EXPECT_EQ(find("Minimap")->activeSelf(), c.mode != Mode::FREE) << "free mode hides the minimap";
        }
        // One variant may be missing from the 30 draws. With an even draw a given one stays away
        // with a chance of 0.8 to the power 30, about 0.1 percent, and the fixed seeds make the
        // outcome repeatable.
        EXPECT_GE(seen.size(), 4u) << "the draw covers the variants";
    }
}

TEST_F(WeatherRules, SceneWithoutVariantsKeepsItsLookWithOneLogLine) {
    for (Mode mode : {Mode::FREE, Mode::LEVEL, Mode::MOUNTAIN_LEVELS}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // Without this the line logged for the previous mode would be counted again.
        eng::log().clearRecent();
        start(mode, 7, [] { eng::findObjectOfType<WeatherManager>()->WeatherItems.clear(); });
        // A second frame after the one in start(): the message must come once, not every frame.
        eng::engine().frame(1.0f / 30.0f);
        EXPECT_TRUE(activeVariants().empty());
        EXPECT_EQ(warnings("no weather variants"), 1);
        EXPECT_EQ(find("Minimap")->activeSelf(), mode != Mode::FREE);
    }
    // An empty entry is skipped the same way.
    eng::log().clearRecent();
    // Level 2 maps to index 1, exactly the entry that is emptied here, and no other variant steps
    // in for it.
    start(Mode::LEVEL, 2, [] { eng::findObjectOfType<WeatherManager>()->WeatherItems[1] = nullptr; });
    EXPECT_TRUE(activeVariants().empty());
    EXPECT_EQ(warnings("weather variant 1 is empty"), 1);
}

TEST_F(WeatherRules, RainBringsItsOwnSkyAndFog) {
    start(Mode::LEVEL, 2);
    const eng::RenderSettings& look = eng::RenderSettings::of(*eng::engine().activeScene());
    EXPECT_FLOAT_EQ(look.fogDensity, 0.02f);
    EXPECT_EQ(look.skybox, find("Weather/Rain")->get<SkyManager>()->Sky);
}

TEST_F(WeatherRules, PrecipitationSitsAboveAndBehindTheCameraUpright) {
    start(Mode::LEVEL, 1);
    eng::SceneObject* cam = find("Camera");
    // Held by reference across the frames below, so each check sees the current transform.
    eng::Transform& fx = find("Effect")->transform;
    // Turned 90 degrees to the right (+X) and tilted 30 degrees down.
    cam->transform.setPositionAndRotation({10, 4, -20}, eng::fromEuler(30, 90, 0));
    eng::engine().frame(1.0f / 30.0f);
    // The first frame offsets along the effect's old heading (straight ahead, +Z).
    EXPECT_NEAR(glm::distance(fx.position(), eng::vec3(10, 29, -27)), 0.0f, 1e-3f);
    // Now facing +X, the 7 back comes off x: 10 - 7 = 3, while z returns to -20. Repeating the
    // frame shows that the effect stays put and does not drift.
    for (int frame = 0; frame < 3; ++frame) {
        eng::engine().frame(1.0f / 30.0f);
        EXPECT_NEAR(glm::distance(fx.position(), eng::vec3(3, 29, -20)), 0.0f, 1e-3f) << "frame " << frame;
        EXPECT_NEAR(glm::distance(fx.up(), eng::vec3(0, 1, 0)), 0.0f, 1e-4f) << "not tilted";
        EXPECT_NEAR(glm::distance(fx.forward(), eng::vec3(1, 0, 0)), 0.0f, 1e-4f) << "heading of the camera";
    }
    // The camera drives on; without its own camera the effect follows the main camera.
    eng::findObjectOfType<SnowController>()->Camera = nullptr;
    cam->transform.setPosition({50, 10, 5});
    eng::engine().frame(1.0f / 30.0f);
    // The same offset from the new place: 50 - 7 = 43 and 10 + 25 = 35.
    EXPECT_NEAR(glm::distance(fx.position(), eng::vec3(43, 35, 5)), 0.0f, 1e-3f);
    // Without an effect nothing moves.
    eng::findObjectOfType<SnowController>()->RainFallParticleSystem = nullptr;
    // If the effect still followed, it would now be at (-7, 25, 0); the next check expects the old
    // position.
    cam->transform.setPosition({0, 0, 0});
    eng::engine().frame(1.0f / 30.0f);
    EXPECT_NEAR(glm::distance(fx.position(), eng::vec3(43, 35, 5)), 0.0f, 1e-3f);
}

TEST_F(WeatherRules, SceneryIsPlacedOnceAndGoesWithItsLook) {
    start(Mode::MOUNTAIN_LEVELS, 1);
    eng::SceneObject* look = find("Look");
    // Three on-and-off rounds and one more activation below: a copy made per activation would
    // leave several children.
    for (int enabling = 0; enabling < 3; ++enabling) {
        look->setActive(true);
        eng::engine().frame(1.0f / 30.0f);
        look->setActive(false);
    }
    look->setActive(true);
    eng::engine().frame(1.0f / 30.0f);
    ASSERT_EQ(look->transform.children().size(), 1u) << "one copy, however often the look is enabled";
    // The pointer is taken while the look is on and used again after it is switched off, so the
    // copy has to be kept, not destroyed.
    const eng::SceneObject* scenery = look->get<EnvManager>()->scenery();
    ASSERT_NE(scenery, nullptr);
    EXPECT_NEAR(glm::distance(scenery->transform.position(), eng::vec3(30, 1, 40)), 0.0f, 1e-4f);
    EXPECT_NEAR(scenery->transform.eulerAngles().y, 45.0f, 1e-3f);
    EXPECT_TRUE(scenery->activeInHierarchy());
    EXPECT_EQ(eng::RenderSettings::of(*eng::engine().activeScene()).skybox, look->get<SkyManager>()->Sky);
    look->setActive(false);
    // activeInHierarchy() also takes the parents into account, so the scenery counts as off
    // because the look it hangs under is off.
    EXPECT_FALSE(scenery->activeInHierarchy()) << "switching the look off takes its scenery along";
}

}  // namespace

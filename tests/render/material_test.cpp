// Material field kind: by name from the library, inline, and named with changes.
#include "platform/render/material.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace {

// Reads materials from JSON through the codec, checks their fields and writes them back. SetUp
// must point the engine's content folder at the fixtures before a test looks up a material by
// name. Each read fills a fresh Material, so nothing carries over between reads, and a rejected
// value surfaces as a ReflectError.
class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::log().echo = false;
        eng::engine().contentDir = TRACTOR_SOURCE_DIR "/tests/fixtures";
    }
    eng::Material read(const eng::json& j) {
        eng::Material m;
        eng::Codec<eng::Material>::read(m, j, refs);
        return m;
    }
    eng::NoRefs refs;
};

TEST_F(MaterialTest, ReadsNamedInlineAndBasedForms) {
    const eng::Material named = read("FixtureRed");
    EXPECT_EQ(named.name, "FixtureRed");
    EXPECT_EQ(named.color, (eng::Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(named.smoothness, 0.5f);

    const eng::Material inlined =
        read({{"shader", "Unlit"}, {"color", "#336699"}, {"texture", "checker"}, {"tiling", {4, 2}}});
    EXPECT_EQ(inlined.shader, eng::ShaderKind::Unlit);
    // Green is hex 66, which is 102, and 102 / 255 = 0.4.
    EXPECT_NEAR(inlined.color.g, 0.4f, 1e-3f);
    EXPECT_EQ(inlined.texture, "checker");
    EXPECT_EQ(inlined.tiling, eng::vec2(4, 2));
    EXPECT_TRUE(inlined.name.empty());

    // The object gives no shader, so that comes from the base, while its own colour replaces the
    // base's. The name is not taken over.
    const eng::Material based = read({{"base", "FixtureGlass"}, {"color", {0, 1, 0, 0.5}}});
    EXPECT_EQ(based.shader, eng::ShaderKind::Transparent);
    EXPECT_EQ(based.color, (eng::Color{0, 1, 0, 0.5f}));
    EXPECT_TRUE(based.transparent());
    EXPECT_TRUE(based.name.empty());
}

TEST_F(MaterialTest, BadAuthoringNamesWhatIsWrong) {
    struct Case {
        eng::json value;
        const char* message;
    };
    const Case cases[] = {
        {"NoSuchMaterial", "unknown material 'NoSuchMaterial'"},
        {"FixtureBroken", "unknown material 'FixtureBroken'"},  // its file entry was rejected
        {{{"colour", {1, 0, 0}}}, "unknown material key 'colour'"},
        {{{"shader", "Glossy"}}, "shader"},
        {{{"color", "red"}}, "color"},
        {{{"base", 3}}, "base"},
        {42, "a material name or an object"},
    };
    // A read that returns normally counts as a failure. The message only has to contain the given
    // fragment, so its other wording may change.
    for (const Case& c : cases) {
        try {
            read(c.value);
            ADD_FAILURE() << "accepted " << c.value.dump();
        } catch (const eng::ReflectError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(MaterialTest, WritesNamesWhileUnchangedAndInlineOnceChanged) {
    eng::Material m = read("FixtureRed");
    EXPECT_EQ(eng::Codec<eng::Material>::write(m), eng::json("FixtureRed"));
    // From here the value differs from the library entry, so writing just the name would lose the
    // change.
    m.color.g = 0.5f;
    const eng::json j = eng::Codec<eng::Material>::write(m);
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(read(j).color, m.color);
    EXPECT_EQ(read(j).smoothness, m.smoothness);
}

}  // namespace

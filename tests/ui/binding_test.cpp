// Authored event bindings: operations found by name on the target's components, with the
// authored argument or the event's value, and clear messages for broken bindings.
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_binding.h"
#include "ui_test_util.h"

using namespace eng;

// Loads the ui_bindings scene for the tests, drives its widgets by taps or direct calls, and then
// reads what reached the recording component on Hud. Its counters and lists show which operations
// ran and with what argument. The last two tests go below the widgets, to the argument codec and
// to a binding built by hand.
class BindingTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        load("ui_bindings");
        hud = find("Hud")->get<UITestTarget>();
        // A fatal failure in SetUp makes googletest skip the test body, so the tests use hud
        // without a null check.
        ASSERT_TRUE(hud);
    }
    UITestTarget* hud = nullptr;
};

TEST_F(BindingTest, AClickCallsEveryBoundOperationWithItsArgument) {
    tap({120.0f, 60.0f});  // inside "Play" (20, 20)-(220, 100) on a 1280 x 720 screen
    EXPECT_EQ(hud->hits, 1);
    EXPECT_EQ(hud->taken, std::vector<int>{3});
    SceneObject* level3 = find("Canvas/Level3");
    ASSERT_EQ(hud->picked.size(), 1u);
    EXPECT_EQ(hud->picked[0], level3);  // an object reference
    ASSERT_EQ(hud->pickedButtons.size(), 1u);
    EXPECT_EQ(hud->pickedButtons[0], level3->get<Button>());   // the component of that object
    EXPECT_EQ(hud->names, std::vector<std::string>{"@home"});  // a string that looks like a reference
}

TEST_F(BindingTest, ABrokenBindingIsReportedAndTheOthersStillRun) {
    // Lines logged while the scene loaded must not satisfy the searches below.
    log().clearRecent();
    find("Canvas/Level3")->get<Button>()->click();
    EXPECT_EQ(hud->hits, 1);  // the binding after the two broken ones ran
    // Empty, not {0}: the binding that lacks its argument is refused, not called with a default.
    EXPECT_TRUE(hud->taken.empty());
    std::string all;
    for (const auto& l : log().recent()) all += l + "\n";
    EXPECT_NE(all.find("'Take'"), std::string::npos) << all;
    EXPECT_NE(all.find("takes an argument"), std::string::npos) << all;
    EXPECT_NE(all.find("'NoSuchOp'"), std::string::npos) << all;
    EXPECT_NE(all.find("Hud"), std::string::npos) << all;
}

TEST_F(BindingTest, ToggleAndSliderPassTheirValueUnlessAnArgumentIsAuthored) {
    auto* toggle = find("Canvas/Sound")->get<Toggle>();
    auto* slider = find("Canvas/Volume")->get<Slider>();
    // The toggle is authored on, so this is a real change. One event reaches two bindings: one
    // records the value false, the other its authored 7.
    toggle->setIsOn(false);
    EXPECT_EQ(hud->flags, std::vector<bool>{false});
    EXPECT_EQ(hud->taken, std::vector<int>{7});  // the authored argument wins over the value
    toggle->setIsOn(false);                      // no change, no event
    EXPECT_EQ(hud->flags.size(), 1u);
    // The toggle is off here, so the value does change; the count staying at 1 shows that this
    // setter is silent.
    toggle->setIsOnWithoutNotify(true);
    EXPECT_EQ(hud->flags.size(), 1u);

    slider->setValue(7.5f);
    slider->setValue(42.0f);  // clamped to maxValue
    EXPECT_EQ(hud->levels, (std::vector<float>{7.5f, 10.0f}));
    EXPECT_FLOAT_EQ(slider->value(), 10.0f);
    slider->wholeNumbers = true;
    slider->setValue(3.4f);
    EXPECT_FLOAT_EQ(slider->value(), 3.0f);
}

TEST_F(BindingTest, ClickingTheToggleFlipsItAndShowsItsGraphicOnlyWhileOn) {
    auto* toggle = find("Canvas/Sound")->get<Toggle>();
    Graphic* knob = find("Canvas/Sound/Knob")->get<Graphic>();
    ASSERT_TRUE(toggle->isOn());
    EXPECT_TRUE(knob->enabled());
    // (940, 360) is 300 right of the centre of the 1280 x 720 screen.
    tap({640.0f + 300.0f, 360.0f});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(knob->enabled());
    EXPECT_EQ(hud->flags, std::vector<bool>{false});
    tap({640.0f + 300.0f, 360.0f});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(knob->enabled());
}

TEST_F(BindingTest, ArgumentsRoundTripThroughTheirAuthoredForms) {
    struct Case {
        json authored;
        UIArg::Kind kind;
    };
    // The JSON type picks the kind, so 3 is Int and 2.5 is Float. A plain string starting with "@"
    // is a reference; the {"string": ...} form keeps such text a string.
    const Case cases[] = {
        {nullptr, UIArg::Kind::None},
        {3, UIArg::Kind::Int},
        {2.5, UIArg::Kind::Float},
        {true, UIArg::Kind::Bool},
        {"SETTING_MENU", UIArg::Kind::String},
        {json{{"string", "@x"}}, UIArg::Kind::String},
        {"@hud", UIArg::Kind::Object},
        {json{{"ref", "/Hud"}}, UIArg::Kind::Object},
    };
    // Whatever the reference text, the object found is Hud, so both reference forms can be
    // compared by pointer.
    struct Refs : RefResolver {
        SceneObject* object(const std::string&) override { return engine().find("Hud"); }
        Component* component(const std::string&, const TypeInfo&) override { return nullptr; }
        SceneObject* templateRoot(const std::string&) override { return nullptr; }
    } refs;
    for (const Case& c : cases) {
        UIArg a;
        Codec<UIArg>::read(a, c.authored, refs);
        EXPECT_EQ(a.kind, c.kind) << c.authored.dump();
        UIArg back;
        // Values are compared, not JSON, since one value may have several authored forms. The
        // string "@x" must be written in a form that does not read back as an object.
        Codec<UIArg>::read(back, Codec<UIArg>::write(a), refs);
        EXPECT_EQ(back.kind, a.kind) << c.authored.dump();
        EXPECT_EQ(back.value, a.value) << c.authored.dump();
        EXPECT_EQ(back.object, a.object) << c.authored.dump();
    }
    UIArg bad;
    EXPECT_THROW(Codec<UIArg>::read(bad, json::array({1, 2}), refs), ReflectError);
}

TEST_F(BindingTest, ABindingWithoutATargetOrWithAnUnknownTypeFailsCleanly) {
    UIBinding b;
    b.op = "Hit";
    EXPECT_FALSE(b.invoke());
    b.target = find("Hud");
    b.op = "NoSuchType.Hit";
    EXPECT_FALSE(b.invoke());
    b.op = "UITestTarget.Hit";
    EXPECT_TRUE(b.invoke());
    // One hit in all: neither failed invoke reached the operation.
    EXPECT_EQ(hud->hits, 1);
}

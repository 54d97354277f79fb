// Pointer and controller input: what presses a button, what blocks the game's controls, and
// controller focus.
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "ui_test_util.h"

using namespace eng;

class InputTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        load("ui_bindings");
        hud = find("Hud")->get<UITestTarget>();
        play = find("Canvas/Play")->get<Button>();
    }
    static void pad(PadButton b, bool down) {
        engine().input.setPad(b, down);
        engine().frame(1.0f / 60.0f);
    }
    static void padPress(PadButton b) {
        pad(b, true);
        pad(b, false);
    }
    UITestTarget* hud = nullptr;
    Button* play = nullptr;
    const vec2 playAt{120.0f, 60.0f};
};

TEST_F(InputTest, APressShowsThePressedLookAndTheReleaseOverTheButtonClicks) {
    touch(playAt, TouchPhase::Began);
    EXPECT_TRUE(play->isPressed());
    EXPECT_TRUE(ui().isPointerOverUI(0));
    EXPECT_TRUE(ui().isPointerOverUI());
    EXPECT_EQ(hud->hits, 0);  // nothing happens until release
    touch(playAt, TouchPhase::Ended);
    EXPECT_FALSE(play->isPressed());
    EXPECT_EQ(hud->hits, 1);
    engine().frame(1.0f / 60.0f);
    EXPECT_FALSE(ui().isPointerOverUI());
}

TEST_F(InputTest, SlidingOffTheButtonBeforeReleasingDoesNotClick) {
    touch(playAt, TouchPhase::Began);
    touch({600.0f, 600.0f}, TouchPhase::Moved);
    EXPECT_FALSE(play->isPressed());       // the pressed look follows the finger
    EXPECT_TRUE(ui().isPointerOverUI(0));  // but the touch still belongs to the UI
    touch({600.0f, 600.0f}, TouchPhase::Ended);
    EXPECT_EQ(hud->hits, 0);
}

TEST_F(InputTest, TouchesOutsideTheUIAreLeftToTheGame) {
    touch({900.0f, 80.0f}, TouchPhase::Began);
    EXPECT_FALSE(ui().isPointerOverUI(0));
    touch({900.0f, 80.0f}, TouchPhase::Ended);
    EXPECT_EQ(hud->hits, 0);
}

TEST_F(InputTest, ANonInteractableButtonTakesTheTouchButDoesNothing) {
    play->interactable = false;
    tap(playAt);
    EXPECT_EQ(hud->hits, 0);
    touch(playAt, TouchPhase::Began);
    EXPECT_TRUE(ui().isPointerOverUI(0));
    EXPECT_FALSE(play->isPressed());
}

TEST_F(InputTest, AHiddenButtonCannotBePressedAndWhatIsDrawnOfOneCan) {
    find("Canvas/Play")->setActive(false);
    tap(playAt);
    EXPECT_EQ(hud->hits, 0);
    find("Canvas/Play")->setActive(true);
    find("Canvas/Play")->get<Image>()->setEnabled(false);
    auto* label = find("Canvas/Play/Label")->get<Graphic>();
    label->setEnabled(false);  // nothing of it drawn, nothing to press
    tap(playAt);
    EXPECT_EQ(hud->hits, 0);
    // What is drawn of a button presses it, a decoration that is no raycast target too.
    label->setEnabled(true);
    label->raycastTarget = false;
    tap(playAt);
    EXPECT_EQ(hud->hits, 1);
}

TEST_F(InputTest, ASliderFollowsTheDraggingTouch) {
    auto* slider = find("Canvas/Volume")->get<Slider>();
    // The slider spans x 440..840 at y 560 on a 1280 x 720 screen.
    touch({540.0f, 560.0f}, TouchPhase::Began);
    EXPECT_NEAR(slider->value(), 2.5f, 1e-3f);
    touch({1000.0f, 100.0f}, TouchPhase::Moved);  // held on: far off to the right
    EXPECT_NEAR(slider->value(), 10.0f, 1e-3f);
    touch({1000.0f, 100.0f}, TouchPhase::Ended);
    ASSERT_FALSE(hud->levels.empty());
    EXPECT_FLOAT_EQ(hud->levels.back(), 10.0f);
    // The fill bar follows the value.
    EXPECT_FLOAT_EQ(find("Canvas/Volume/Fill")->get<UIRect>()->anchorMax.x, 1.0f);
}

TEST_F(InputTest, ControllerFocusMovesBetweenButtonsAndAPressesTheFocusedOne) {
    engine().input.setPadConnected(true);
    padPress(PadButton::A);  // first input: focus appears on the element nearest the centre
    ASSERT_NE(ui().focused(), nullptr);
    EXPECT_EQ(&ui().focused()->object(), find("Canvas/Level3"));
    EXPECT_EQ(hud->hits, 0);

    padPress(PadButton::DpadRight);
    EXPECT_EQ(&ui().focused()->object(), find("Canvas/Sound"));
    padPress(PadButton::DpadLeft);
    EXPECT_EQ(&ui().focused()->object(), find("Canvas/Level3"));
    padPress(PadButton::DpadUp);
    EXPECT_EQ(ui().focused(), play);
    EXPECT_TRUE(play->isFocused());

    pad(PadButton::A, true);
    EXPECT_TRUE(play->isPressed());
    EXPECT_EQ(hud->hits, 0);
    pad(PadButton::A, false);
    EXPECT_EQ(hud->hits, 1);
    EXPECT_EQ(hud->taken, std::vector<int>{3});

    // Left/right step a focused slider instead of moving on.
    padPress(PadButton::DpadDown);
    padPress(PadButton::DpadDown);
    auto* slider = find("Canvas/Volume")->get<Slider>();
    ASSERT_EQ(ui().focused(), slider);
    padPress(PadButton::DpadRight);
    EXPECT_NEAR(slider->value(), 6.0f, 1e-4f);
}

TEST_F(InputTest, TheStickMovesFocusOnceAndThenRepeatsWhileHeld) {
    engine().input.setPadConnected(true);
    padPress(PadButton::A);
    ASSERT_EQ(&ui().focused()->object(), find("Canvas/Level3"));
    engine().input.setPadAxis(PadAxis::LeftX, 0.9f);
    engine().frame(1.0f / 60.0f);
    EXPECT_EQ(&ui().focused()->object(), find("Canvas/Sound"));
    engine().frame(1.0f / 60.0f);  // held: no second move at once
    EXPECT_EQ(&ui().focused()->object(), find("Canvas/Sound"));
    engine().input.setPadAxis(PadAxis::LeftX, -0.9f);
    engine().frame(1.0f / 60.0f);
    EXPECT_EQ(&ui().focused()->object(), find("Canvas/Level3"));
}

TEST_F(InputTest, AFocusedButtonThatGoesAwayLosesTheFocus) {
    engine().input.setPadConnected(true);
    padPress(PadButton::A);
    ASSERT_NE(ui().focused(), nullptr);
    ui().focused()->object().setActive(false);
    EXPECT_EQ(ui().focused(), nullptr);
    padPress(PadButton::A);  // focus comes back on another element, nothing is clicked
    EXPECT_NE(ui().focused(), nullptr);
    EXPECT_EQ(hud->hits, 0);
}

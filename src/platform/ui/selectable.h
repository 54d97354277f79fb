// Selectable: what Button, Toggle and Slider share: the interactable switch, the pressed and
// disabled looks, controller focus and the click sound.
//
// A pointer press that lands on the selectable's rectangle (or on a raycast-target graphic of
// one of its children) presses it; releasing over it again activates it. A game controller
// moves focus between interactable selectables with the d-pad or left stick and activates the
// focused one with A. While pressed the element is drawn scaled by pressedScale about its pivot
// and its target graphic is tinted with pressedTint; while not interactable the target graphic
// is tinted with disabledTint.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace eng {

class Graphic;
class AudioSource;

class Selectable : public Component {
    TRACTOR_COMPONENT(Selectable)
public:
    bool interactable = true;
    /// The graphic tinted by the states; none = the first graphic on this object.
    Graphic* targetGraphic = nullptr;
    float pressedScale = 0.94f;
    Color pressedTint{0.8f, 0.8f, 0.8f, 1.0f};
    Color disabledTint{0.55f, 0.55f, 0.55f, 0.75f};
    /// Played when activated (route it through the sound-effects mixer group); may be empty.
    AudioSource* clickSound = nullptr;
    /// Played by selectables without a clickSound of their own (set by the game's sound
    /// manager, which owns the source); may be empty.
    static AudioSource* defaultClickSound;

    /// Held down by a pointer (or controller A) right now.
    bool isPressed() const { return pressed_; }
    /// Has the controller focus.
    bool isFocused() const;
    /// Interactable, enabled and on an active object.
    bool isInteractable() const { return interactable && isActiveAndEnabled(); }

    /// What a click or controller A does (Button: onClick, Toggle: flip). Plays clickSound.
    void activate();
    /// Controller left/right while focused (Slider steps its value); false when unused.
    virtual bool step(int /*direction*/) { return false; }
    /// Pointer drag while pressed, at a screen position (Slider follows it).
    virtual void drag(vec2 /*screenPos*/) {}

    void onDisable() override;
    ~Selectable() override = 0;

protected:
    virtual void onActivate() = 0;

private:
    friend class UISystem;
    bool pressed_ = false;
};

}  // namespace eng

// Canvas: the root of a tree of UI objects, laid out for a reference resolution and scaled to
// the screen.
//
// The scale is blended between fitting the width and fitting the height in log space:
// scale = 2^lerp(log2(screenW / refW), log2(screenH / refH), matchWidthOrHeight), so 0 keeps the
// reference width, 1 keeps the reference height and 0.5 balances both. Canvases draw in
// ascending sortOrder (equal orders in the order they were enabled); the one drawn last gets
// pointer presses first. A canvas under another canvas is just part of its parent's tree.
#pragma once

#include "platform/core/component.h"
#include "platform/ui/ui_rect.h"

namespace eng {

class Canvas : public Component {
    TRACTOR_COMPONENT(Canvas)
public:
    vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;
    /// The arrow keys move the focus between this canvas's buttons (menus); off where they
    /// drive (the gameplay HUD), where Tab still starts keyboard focus.
    bool keyboardNavigation = false;

    /// Screen pixels per canvas unit for a screen of `screen` pixels.
    float scaleFactor(vec2 screen) const;
    /// Screen pixels per canvas unit on the current screen.
    float scaleFactor() const;
    /// The whole screen.
    ScreenRect rect() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace eng

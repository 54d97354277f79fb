// UIRect: where a UI object sits inside its parent's rectangle.
//
// Anchors, pivot and positions follow the usual UI convention: (0, 0) is the parent's bottom-left
// corner, (1, 1) its top-right corner, and y grows upwards. Positions and sizes are in canvas
// units (pixels of the canvas's reference resolution); the canvas scales them to the screen.
//
//   anchorMin/anchorMax  corners of the anchor box, as fractions of the parent rectangle; equal
//                        anchors pin a fixed-size box to a point, different ones stretch it
//   pivot                the point of the rectangle that anchoredPosition places, and the
//                        centre of rotation and scale (0..1 of its own size)
//   anchoredPosition     offset of the pivot from the anchor point (anchors equal) or from the
//                        pivot's place in the anchor box (anchors apart)
//   sizeDelta            size of the rectangle (anchors equal) or how much bigger than the
//                        anchor box it is (anchors apart; [0, 0] fills the box exactly)
//
// An object under a canvas without a UIRect takes its parent's rectangle. The transform's local
// z rotation and x/y scale turn and scale the element (and its children) about the pivot; the
// transform's position is ignored under a canvas.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace eng {

/// A rectangle on the screen in pixels: origin top left, y down (the touch coordinates).
struct ScreenRect {
    vec2 min{0.0f};
    vec2 max{0.0f};
    vec2 size() const { return max - min; }
    vec2 center() const { return (min + max) * 0.5f; }
    bool contains(vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

class UIRect : public Component {
    TRACTOR_COMPONENT(UIRect)
public:
    vec2 anchorMin{0.5f, 0.5f};
    vec2 anchorMax{0.5f, 0.5f};
    vec2 pivot{0.5f, 0.5f};
    vec2 anchoredPosition{0.0f, 0.0f};
    vec2 sizeDelta{100.0f, 100.0f};

    /// Stretches over the whole parent rectangle (anchors 0..1, no offsets).
    void fillParent();
    /// The rectangle on the current screen, before rotation and scale are applied; empty when
    /// the object is not under a canvas.
    ScreenRect screenRect() const;
    /// Places `r` inside `parent` (screen pixels) with `scale` screen pixels per canvas unit.
    static ScreenRect place(const ScreenRect& parent, const UIRect& r, float scale);
};

}  // namespace eng

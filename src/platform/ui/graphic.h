// Graphic: what Text and Image share. A graphic is drawn while it is enabled on an active object
// under a canvas; disabling the component (Component::setEnabled) hides it without touching the
// object or its children.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace eng {

class Graphic : public Component {
    TRACTOR_COMPONENT(Graphic)
public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    /// Pointer presses landing on this graphic are taken by the UI (and press the selectable
    /// it belongs to); off for decorations that must let touches through. A graphic drawn as
    /// part of a selectable (on its object or under it) takes presses for it while visible
    /// either way: a badge hanging over a button's edge is pressed like the button.
    bool raycastTarget = true;

    /// Drawn this frame: enabled, on an active object (the tree walk checks the canvas).
    bool visible() const { return isActiveAndEnabled() && color.a > 0.0f; }

    /// Only Text and Image are graphics.
    ~Graphic() override = 0;
};

}  // namespace eng

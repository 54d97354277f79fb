// Polyline: a line through points in its rectangle (a route over a map), with a dot at each
// point after the first, drawn in the graphic's colour over a darker outline so it reads on any
// picture. What falls outside the rectangle is cut off (the rectangle as laid out, before a turn
// or scale of its object).
#pragma once

#include <vector>

#include "platform/core/reflect.h"
#include "platform/ui/graphic.h"

namespace eng {

class Polyline : public Graphic {
    TRACTOR_COMPONENT(Polyline)
public:
    Polyline() { raycastTarget = false; }

    /// The points as fractions of the rectangle: (0, 0) its bottom left, (1, 1) its top right.
    std::vector<vec2> points;
    float thickness = 4.0f;     ///< canvas units
    float dotRadius = 0.0f;     ///< canvas units; 0 for no dots
    float outlineWidth = 0.0f;  ///< canvas units on each side; 0 for none
    Color outlineColor{0.0f, 0.0f, 0.0f, 0.8f};
};

}  // namespace eng

/*
 * Binds names to the polyline's own fields, on top of what Graphic reflects, and registers the
 * type as a component.
 */
#include "platform/ui/polyline.h"

namespace eng {

void Polyline::reflect(Reflect<Polyline>& r) {
    r.base<Graphic>()
        .field("points", &Polyline::points)
        .field("thickness", &Polyline::thickness)
        .field("dotRadius", &Polyline::dotRadius)
        .field("outlineWidth", &Polyline::outlineWidth)
        .field("outlineColor", &Polyline::outlineColor);
}
TRACTOR_REGISTER(Polyline);

}  // namespace eng

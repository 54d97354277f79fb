/*
 * Binds the shared graphic fields for reflection and defines the pure virtual destructor, which
 * derived destructors still call.
 */
#include "platform/ui/graphic.h"

#include "platform/core/reflect.h"

namespace eng {

Graphic::~Graphic() = default;

void Graphic::reflect(Reflect<Graphic>& r) {
    r.field("color", &Graphic::color).field("raycastTarget", &Graphic::raycastTarget);
}
TRACTOR_REGISTER(Graphic);

}  // namespace eng

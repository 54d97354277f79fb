/*
 * Registers the button for reflection, exposing its click bindings and a click operation.
 */
#include "platform/ui/button.h"

#include "platform/core/reflect.h"

namespace eng {

void Button::reflect(Reflect<Button>& r) {
    r.base<Selectable>().field("onClick", &Button::onClick);
    r.op("click", &Button::click);
}
TRACTOR_REGISTER(Button);

}  // namespace eng

/*
 * Makes a text's content, layout and decoration reachable by name, adding them to the fields
 * inherited from Graphic. A new member has to be added to this chain before it can be authored.
 */
#include "platform/ui/text.h"

#include "platform/core/reflect.h"

namespace eng {

void Text::reflect(Reflect<Text>& r) {
    r.base<Graphic>()
        .field("text", &Text::text)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment)
        .field("bold", &Text::bold)
        .field("wrap", &Text::wrap)
        .field("bestFit", &Text::bestFit)
        .field("outlineColor", &Text::outlineColor)
        .field("outlineWidth", &Text::outlineWidth)
        .field("shadowColor", &Text::shadowColor)
        .field("shadowOffset", &Text::shadowOffset);
}
TRACTOR_REGISTER(Text);

}  // namespace eng

/*
 * Keeps an on/off state and enables one of two graphics to match. Clicks go through setIsOn(),
 * which ignores an unchanged state and otherwise stores, shows and only then notifies, so handlers
 * see the new state.
 */
#include "platform/ui/toggle.h"

#include "platform/core/reflect.h"
#include "platform/ui/graphic.h"

namespace eng {

void Toggle::reflect(Reflect<Toggle>& r) {
    r.base<Selectable>()
        .field("isOn", &Toggle::isOn_)
        .field("graphic", &Toggle::graphic)
        .field("offGraphic", &Toggle::offGraphic)
        .field("onValueChanged", &Toggle::onValueChanged);
    r.op("setIsOn", &Toggle::setIsOn);
}
TRACTOR_REGISTER(Toggle);

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    showState();
    invokeBindings(onValueChanged, on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn_ = on;
    showState();
}

void Toggle::showState() {
    // Each graphic is optional and checked separately, so one that is missing does not stop the
    // other.
    if (graphic && !graphic->destroyed()) graphic->setEnabled(isOn_);
    if (offGraphic && !offGraphic->destroyed()) offGraphic->setEnabled(!isOn_);
}

}  // namespace eng

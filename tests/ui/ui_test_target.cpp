/*
 * Makes the recording component known to the engine and exposes its operations by name, so that
 * bindings can call them.
 */
#include "ui_test_util.h"

void UITestTarget::reflect(eng::Reflect<UITestTarget>& r) {
    r.op("Hit", &UITestTarget::Hit)
        .op("Take", &UITestTarget::Take)
        .op("Pick", &UITestTarget::Pick)
        .op("PickButton", &UITestTarget::PickButton)
        .op("Name", &UITestTarget::Name)
        .op("SetFlag", &UITestTarget::SetFlag)
        .op("SetLevel", &UITestTarget::SetLevel);
}
TRACTOR_REGISTER(UITestTarget);

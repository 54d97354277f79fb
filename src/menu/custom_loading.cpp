/*
 * Puts an overlay up and takes it down again through a delayed call. OnModeLoading is paired with
 * SwitchToLevel and handleBack with Deactive.
 */
#include "menu/custom_loading.h"

#include "menu/mode_selection_menu.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

void CustomLoading::reflect(eng::Reflect<CustomLoading>& r) {
    r.field("modeSelection", &CustomLoading::modeSelection)
        .field("mid", &CustomLoading::mid)
        .field("overlay", &CustomLoading::overlay);
    r.op("OnModeLoading", &CustomLoading::OnModeLoading)
        .op("handleBack", &CustomLoading::handleBack)
        .op("SwitchToLevel", &CustomLoading::SwitchToLevel)
        .op("Deactive", &CustomLoading::Deactive);
}
TRACTOR_REGISTER(CustomLoading);

void CustomLoading::OnModeLoading(int id) {
    // Remembers the mode button's id; the overlay's timing does not depend on it.
    mid = id;
    if (overlay) overlay->setActive(true);
    eng::engine().setTimeScale(1.0f);
    // The delayed call goes by name, so renaming the method means changing this string too.
    invoke("SwitchToLevel", 4.0f);
}

void CustomLoading::handleBack() {
    if (overlay) overlay->setActive(true);
    eng::engine().setTimeScale(1.0f);
    invoke("Deactive", 3.0f);
}

void CustomLoading::SwitchToLevel() {
    if (overlay) overlay->setActive(false);
}

void CustomLoading::Deactive() {
    if (overlay) overlay->setActive(false);
}

/*
 * Supplies what pressable controls share: activation with its click sound, the focus query and the
 * clean-up on disabling. Focus is held by the UI system, so isFocused() only compares against it.
 */
#include "platform/ui/selectable.h"

#include "platform/audio/audio_source.h"
#include "platform/core/reflect.h"
#include "platform/ui/graphic.h"
#include "platform/ui/ui_system.h"

namespace eng {

Selectable::~Selectable() = default;

void Selectable::reflect(Reflect<Selectable>& r) {
    r.field("interactable", &Selectable::interactable)
        .field("targetGraphic", &Selectable::targetGraphic)
        .field("pressedScale", &Selectable::pressedScale)
        .field("pressedTint", &Selectable::pressedTint)
        .field("disabledTint", &Selectable::disabledTint)
        .field("clickSound", &Selectable::clickSound);
}
TRACTOR_REGISTER(Selectable);

bool Selectable::isFocused() const { return ui().focused() == this; }

AudioSource* Selectable::defaultClickSound = nullptr;

void Selectable::activate() {
    AudioSource* click = clickSound ? clickSound : defaultClickSound;
    if (click && !click->destroyed()) click->play();
    // Comes last, so nothing here touches the control after a handler that may have destroyed it.
    onActivate();
}

void Selectable::onDisable() {
    // Without this a control disabled while held would still count as pressed when enabled again.
    pressed_ = false;
    ui().forget(this);
}

}  // namespace eng

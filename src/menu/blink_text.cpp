/*
 * Starts the shared blink routine for the text on enable and stops it again on disable.
 */
#include "menu/blink_text.h"

#include "menu/blink.h"
#include "platform/core/reflect.h"

void BlinkText::reflect(eng::Reflect<BlinkText>& r) { r.field("flashingText", &BlinkText::flashingText); }
TRACTOR_REGISTER(BlinkText);

void BlinkText::onEnable() { startRoutine(blink::run(flashingText)); }

void BlinkText::onDisable() { stopRoutines(); }

/*
 * Starts the shared blink routine for the image on enable and stops it again on disable.
 */
#include "menu/blink_image.h"

#include "menu/blink.h"
#include "platform/core/reflect.h"

void BlinkImage::reflect(eng::Reflect<BlinkImage>& r) { r.field("flashingText", &BlinkImage::flashingText); }
TRACTOR_REGISTER(BlinkImage);

void BlinkImage::onEnable() { startRoutine(blink::run(flashingText)); }

void BlinkImage::onDisable() { stopRoutines(); }

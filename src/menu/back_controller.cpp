/*
 * Registers the component type; it exposes no fields or operations.
 */
#include "menu/back_controller.h"

void BackController::reflect(eng::Reflect<BackController>&) {}
TRACTOR_REGISTER(BackController);

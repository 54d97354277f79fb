#include "level/screens/pause_panel.h"

#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"

void PausePanel::reflect(eng::Reflect<PausePanel>& r) { r.op("Resume", &PausePanel::Resume); }
TRACTOR_REGISTER(PausePanel)

void PausePanel::Resume() { object().setActive(false); }

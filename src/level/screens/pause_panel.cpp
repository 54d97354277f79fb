/*
 * Ties the slowdown to the panel being enabled: Resume only hides the object, and onDisable
 * restores normal speed however the panel gets hidden.
 */
#include "level/screens/pause_panel.h"

#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"

void PausePanel::reflect(eng::Reflect<PausePanel>& r) { r.op("Resume", &PausePanel::Resume); }
TRACTOR_REGISTER(PausePanel)

void PausePanel::onEnable() { eng::Time::setTimeScale(kPausedTimeScale); }

void PausePanel::onDisable() { eng::Time::setTimeScale(1.0f); }

void PausePanel::Resume() { object().setActive(false); }

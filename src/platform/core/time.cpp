/*
 * Forwards each call to the global engine(), keeping no state of its own.
 */
#include "platform/core/time.h"

#include "platform/core/engine.h"

namespace eng {

double Time::time() { return engine().time; }
float Time::deltaTime() { return engine().deltaTime; }
double Time::realTime() { return engine().realTime; }
float Time::unscaledDeltaTime() { return engine().unscaledDeltaTime; }
float Time::timeScale() { return engine().timeScale; }
// Setters go through the engine's own methods, while the getters read its fields directly, so a
// value is as current as the engine's last update.
void Time::setTimeScale(float scale) { engine().setTimeScale(scale); }
float Time::fixedDeltaTime() { return engine().fixedDeltaTime; }
uint64_t Time::frameCount() { return engine().frameCount; }
void Time::setTargetFrameRate(int fps) { engine().setTargetFrameRate(fps); }
int Time::targetFrameRate() { return engine().targetFrameRate; }
bool Time::inPhysicsStep() { return engine().inPhysicsStep; }

}  // namespace eng

#include "menu/rotator.h"

#include <cmath>

#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"

void Rotator::reflect(eng::Reflect<Rotator>& r) {
    r.field("_Angle", &Rotator::_Angle).field("_Period", &Rotator::_Period).field("_Time", &Rotator::_Time);
}
TRACTOR_REGISTER(Rotator);

void Rotator::onFrame() {
    _Time += eng::Time::deltaTime();
    // A period of 0 would divide by zero: the object then stays at rest.
    const float phase = _Period != 0.0f ? _Time / _Period : 0.0f;
    transform().setLocalEulerAngles({0.0f, 0.0f, std::sin(phase) * _Angle});
}

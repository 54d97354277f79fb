#include "menu/self_decativator.h"

#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"

void SelfDecativator::reflect(eng::Reflect<SelfDecativator>& r) {
    r.field("deactiveTime", &SelfDecativator::deactiveTime);
    r.op("Deactive", &SelfDecativator::Deactive);
}
TRACTOR_REGISTER(SelfDecativator);

void SelfDecativator::onEnable() {
    // A call left over from an earlier showing would hide this one early.
    cancelInvoke("Deactive");
    invoke("Deactive", deactiveTime);
}

void SelfDecativator::Deactive() { object().setActive(false); }

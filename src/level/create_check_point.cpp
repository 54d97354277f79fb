/*
 * Copies a template object into the scene on request, through an operation registered by name.
 */
#include "level/create_check_point.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"

void CreateCheckPoint::reflect(eng::Reflect<CreateCheckPoint>& r) {
    r.field("parent", &CreateCheckPoint::parent)
        .field("clone", &CreateCheckPoint::clone)
        .field("transformPos", &CreateCheckPoint::transformPos);
    r.op("createObject", &CreateCheckPoint::createObject);
}
TRACTOR_REGISTER(CreateCheckPoint);

void CreateCheckPoint::createObject() {
    // Checked first because both the position and the rotation below may be read from clone.root.
    if (!clone) {
        eng::logWarning("CreateCheckPoint on '" + object().path() + "': no clone to copy");
        return;
    }
    // Without transformPos the copy lands at the template's own position; the rotation is the
    // template's in both cases.
    const eng::vec3 at = transformPos ? transformPos->position() : clone.root->transform.position();
    eng::engine().instantiate(*clone.root, at, clone.root->transform.rotation(), parent ? &parent->transform : nullptr);
}

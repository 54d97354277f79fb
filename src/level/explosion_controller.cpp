/*
 * Breaks a prop apart in one call, Explode, using part lists set from outside. The effect and the
 * thrown parts are detached before anything is hidden.
 */
#include "level/explosion_controller.h"

#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/physics/rigidbody.h"

void ExplosionController::reflect(eng::Reflect<ExplosionController>& r) {
    r.field("partsToDeactive", &ExplosionController::partsToDeactive)
        .field("partsToExplode", &ExplosionController::partsToExplode)
        .field("particle", &ExplosionController::particle);
    r.op("Explode", &ExplosionController::Explode);
}
TRACTOR_REGISTER(ExplosionController);

void ExplosionController::Explode() {
    if (particle) {
        particle->transform.setParent(nullptr, true);
        particle->setActive(true);
    }
    const eng::vec3 centre = transform().position();
    for (eng::SceneObject* part : partsToExplode) {
        if (!part) continue;
        part->transform.setParent(nullptr, true);
        // A part without a rigid body is detached but gets no push.
        if (auto* body = part->get<eng::Rigidbody>())
            body->addExplosionForce(100.0f, centre, 20.0f, 20.0f, eng::ForceMode::Impulse);
    }
    // Hiding comes last: an effect or thrown part that hung under one of these would otherwise
    // vanish with it.
    for (eng::SceneObject* part : partsToDeactive)
        if (part) part->setActive(false);
}

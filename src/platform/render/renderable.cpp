/*
 * Lists a renderable in its scene's RenderWorld while it is enabled; subclasses overriding
 * onEnable or onDisable must call these.
 */
#include "platform/render/renderable.h"

#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_world.h"

namespace eng {

void Renderable::reflect(Reflect<Renderable>& r) {
    r.field("castShadows", &Renderable::castShadows).field("receiveShadows", &Renderable::receiveShadows);
}
TRACTOR_REGISTER(Renderable);

void Renderable::onEnable() { RenderWorld::add(object().scene()->service<RenderWorld>().renderables, this); }

void Renderable::onDisable() {
    // Uses findService, which may give null, so a scene without a RenderWorld is left alone.
    if (auto* w = object().scene()->findService<RenderWorld>()) RenderWorld::remove(w->renderables, this);
}

}  // namespace eng

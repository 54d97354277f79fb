/*
 * Keeps the scene's list of lights in step with which lights are enabled, and maps the authored
 * keys to the fields.
 */
#include "platform/render/light.h"

#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_world.h"

namespace eng {

void Light::reflect(Reflect<Light>& r) {
    r.field("lightType", &Light::type).field("color", &Light::color).field("intensity", &Light::intensity);
    r.field("range", &Light::range).field("spotAngle", &Light::spotAngle).field("shadows", &Light::shadows);
}
TRACTOR_REGISTER(Light);

void Light::onEnable() { RenderWorld::add(object().scene()->service<RenderWorld>().lights, this); }

void Light::onDisable() {
    if (auto* w = object().scene()->findService<RenderWorld>()) RenderWorld::remove(w->lights, this);
    // The settings hold a plain pointer to the sun, so it is cleared here, but only if it is this
    // light.
    if (auto* s = object().scene()->findService<RenderSettings>(); s && s->sun == this) s->sun = nullptr;
}

}  // namespace eng

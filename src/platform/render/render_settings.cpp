/*
 * Gives each scene its look settings as a scene service, and lets a SceneLook component overwrite
 * them with its authored values when it is enabled.
 */
#include "platform/render/render_settings.h"

#include "platform/core/scene_object.h"
#include "platform/render/light.h"

namespace eng {

RenderSettings::RenderSettings(Scene&) : skybox(Material::defaultSky()) {}

RenderSettings& RenderSettings::of(Scene& scene) { return scene.service<RenderSettings>(); }

void SceneLook::reflect(Reflect<SceneLook>& r) {
    r.field("skybox", &SceneLook::skybox).field("ambientSky", &SceneLook::ambientSky);
    r.field("ambientGround", &SceneLook::ambientGround).field("ambientIntensity", &SceneLook::ambientIntensity);
    r.field("fog", &SceneLook::fog).field("fogColor", &SceneLook::fogColor).field("fogDensity", &SceneLook::fogDensity);
    r.field("fogStart", &SceneLook::fogStart).field("fogEnd", &SceneLook::fogEnd).field("sun", &SceneLook::sun);
}
TRACTOR_REGISTER(SceneLook);

// Copies once, so later edits to the component show only after it is enabled again, and disabling
// it restores nothing. An empty sun also replaces the earlier one. A new look field needs a line
// here and in reflect().
void SceneLook::onEnable() {
    RenderSettings& s = RenderSettings::of(*object().scene());
    s.skybox = skybox;
    s.ambientSky = ambientSky;
    s.ambientGround = ambientGround;
    s.ambientIntensity = ambientIntensity;
    s.fog = fog;
    s.fogColor = fogColor;
    s.fogDensity = fogDensity;
    s.fogStart = fogStart;
    s.fogEnd = fogEnd;
    s.sun = sun;
}

}  // namespace eng

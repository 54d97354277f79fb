/*
 * Writes the material into its own scene's render settings on enable; disabling does not bring the
 * earlier sky back.
 */
#include "level/sky_manager.h"

#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/render/render_settings.h"

void SkyManager::reflect(eng::Reflect<SkyManager>& r) { r.field("Sky", &SkyManager::Sky); }
TRACTOR_REGISTER(SkyManager);

void SkyManager::onEnable() { eng::RenderSettings::of(*object().scene()).skybox = Sky; }

// RenderSettings: the look of a scene: its sky material, ambient light, fog and which light is
// the sun. The renderer uses the active scene's settings for every camera. A SceneLook
// component authors them (it writes them on enable, so the look enabled last wins); behaviours
// change them at run time, e.g. a sky manager:
//     eng::RenderSettings::of(object().scene()).skybox = Sky;
#pragma once

#include "platform/core/component.h"
#include "platform/core/scene.h"
#include "platform/render/material.h"

namespace eng {

class Light;

enum class FogMode { Off, Linear, Exponential };

struct RenderSettings : SceneService {
    explicit RenderSettings(Scene&);
    /// The settings of `scene` (created with defaults on first use).
    static RenderSettings& of(Scene& scene);

    Material skybox;                              ///< shader Sky
    Color ambientSky{0.55f, 0.62f, 0.72f, 1};     ///< ambient light from above
    Color ambientGround{0.30f, 0.27f, 0.22f, 1};  ///< ambient light from below
    float ambientIntensity = 1.0f;
    FogMode fog = FogMode::Exponential;
    Color fogColor{0.72f, 0.80f, 0.86f, 1};
    float fogDensity = 0.004f;  ///< exponential fog, per metre
    float fogStart = 60.0f;     ///< linear fog, metres
    float fogEnd = 400.0f;      ///< linear fog, metres
    /// The directional light that lights the scene and casts the shadows, while it is enabled;
    /// none (or a light switched off): the first enabled directional light.
    Light* sun = nullptr;
};

/// Authored look of its scene; applied when enabled.
class SceneLook : public Component {
    TRACTOR_COMPONENT(SceneLook)
public:
    Material skybox = Material::defaultSky();
    Color ambientSky{0.55f, 0.62f, 0.72f, 1};
    Color ambientGround{0.30f, 0.27f, 0.22f, 1};
    float ambientIntensity = 1.0f;
    FogMode fog = FogMode::Exponential;
    Color fogColor{0.72f, 0.80f, 0.86f, 1};
    float fogDensity = 0.004f;
    float fogStart = 60.0f;
    float fogEnd = 400.0f;
    /// The look's own sun (a weather's low evening light, an overcast sky's dim one); empty
    /// leaves the first enabled directional light to light the scene.
    Light* sun = nullptr;

    void onEnable() override;
};

}  // namespace eng

TRACTOR_ENUM(eng::FogMode, Off, Linear, Exponential)

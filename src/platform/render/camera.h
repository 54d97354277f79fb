// Camera: draws the scenes from its object's transform, looking along +Z. Every enabled camera
// of the active and persistent scenes draws each frame: cameras with a render target first,
// then the screen cameras, each group in increasing `depth`. A disabled camera draws nothing.
//
// Culling: an object is drawn when its layer is in `cullingMask`, its bounds touch the view,
// and it is nearer than its layer's distance in `layerCullDistances` (0: no limit of its own,
// the far plane applies). The distance is measured along the view direction to the centre of
// the object's bounds (or straight to it with layerCullSpherical).
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"

namespace eng {

enum class CameraClear { Skybox, SolidColor, Depth, Nothing };

class Camera : public Component {
    TRACTOR_COMPONENT(Camera)
public:
    float fieldOfView = 60.0f;     ///< vertical, degrees
    float nearClipPlane = 0.3f;    ///< metres
    float farClipPlane = 1000.0f;  ///< metres
    bool orthographic = false;
    float orthographicSize = 10.0f;  ///< half the view height in metres, orthographic only
    CameraClear clearFlags = CameraClear::Skybox;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0.0f;                 ///< drawing order; higher draws later (on top)
    vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};  ///< viewport x, y, width, height as fractions; y from the bottom
    int cullingMask = -1;               ///< bit per layer; -1 draws every layer
    /// 32 distances, one per layer, metres; 0 leaves the layer to the far plane. Shorter tables
    /// are padded with 0.
    std::vector<float> layerCullDistances = std::vector<float>(32, 0.0f);
    bool layerCullSpherical = false;
    /// Name of the render target to draw into instead of the screen (e.g. "Minimap"); empty:
    /// the screen. The UI shows it through Renderer::texture("Minimap").
    std::string targetTexture;
    vec2 targetSize{256.0f, 256.0f};  ///< render target size in pixels
    /// A render-target camera draws every n-th frame and its target keeps the last picture in
    /// between (a minimap needs no more); 1: every frame. Screen cameras draw every frame.
    int drawInterval = 1;
    /// Draws with the scene's fog; a map looking down from high above turns it off, or the fog
    /// of a misty level would cover its whole picture.
    bool fog = true;

    /// The main camera: the enabled camera tagged "MainCamera" of the active scene, else none.
    static Camera* main();

    /// Distance limit for `layer`: its table entry if > 0, else the far plane.
    float cullDistance(int layer) const;
    mat4 viewMatrix() const;
    mat4 projectionMatrix(float aspect) const;
    /// World point to viewport coordinates (0..1, y up) plus depth in metres in z.
    vec3 worldToViewportPoint(vec3 world, float aspect) const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace eng

TRACTOR_ENUM(eng::CameraClear, Skybox, SolidColor, Depth, Nothing)

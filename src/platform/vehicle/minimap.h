// Minimap: a small top-down map around a target object. A camera above the target (the render
// layer's Camera on `mapCamera`, orthographic, drawing into a render target such as "Minimap"
// that a UI image shows) moves with the target and, with rotateWithTarget, turns with its
// heading. Hiding the minimap's root object switches it all off, its on-screen frame included.
#pragma once

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace eng {

class Camera;

class Minimap : public Component {
    TRACTOR_COMPONENT(Minimap)
public:
    SceneObject* target = nullptr;  ///< the object at the map's centre (the player vehicle)
    Camera* mapCamera = nullptr;    ///< top-down camera drawing the map
    float height = 80.0f;           ///< metres above the target
    float viewSize = 60.0f;         ///< metres of ground across the map
    bool rotateWithTarget = true;
    /// The map's frame on the HUD (may be empty): shown and hidden with the minimap, so a hidden
    /// map leaves no empty frame behind.
    SceneObject* frame = nullptr;

    /// Where `world` lies on the map's picture, as fractions of it: (0, 0) its bottom left,
    /// (1, 1) its top right, the target at the middle (outside 0..1: off the map).
    vec2 mapPoint(vec3 world) const;

    void onEnable() override;
    void onDisable() override;
    void afterFrame() override;

private:
    void place();
};

}  // namespace eng

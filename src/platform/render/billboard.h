// Billboard: a quad that always faces the camera (distant trees, glows, markers), `size` metres
// wide and high at its object's position (scale multiplies it).
#pragma once

#include "platform/render/material.h"
#include "platform/render/renderable.h"

namespace eng {

class Billboard : public Renderable {
    TRACTOR_COMPONENT(Billboard)
public:
    vec2 size{1.0f, 1.0f};    ///< metres
    bool keepUpright = true;  ///< turn only about Y (trees) instead of facing the camera fully
    Material material;

    Billboard();
    /// Model matrix facing a camera at `cameraPosition` with rotation `cameraRotation`.
    mat4 facing(vec3 cameraPosition, quat cameraRotation) const;
    Bounds worldBounds() const override;
};

}  // namespace eng

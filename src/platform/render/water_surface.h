// WaterSurface: an animated, translucent water plane of `size` metres centred on its object at
// the object's height. Waves move in the vertex shader; the material (shader Water) gives the
// shallow and deep colours and the opacity. The grid (size, cells) is built on creation; the
// wave fields and the material may change at any time.
#pragma once

#include <memory>

#include "platform/render/material.h"
#include "platform/render/renderable.h"

namespace eng {

class WaterSurface : public Renderable {
    TRACTOR_COMPONENT(WaterSurface)
public:
    vec2 size{100.0f, 100.0f};  ///< metres along X and Z
    int cells = 64;             ///< grid cells per side
    float waveHeight = 0.15f;   ///< metres
    float waveLength = 6.0f;    ///< metres
    float waveSpeed = 1.2f;     ///< metres per second
    Material material;          ///< shader Water by default

    WaterSurface();
    const Mesh* mesh() const { return mesh_.get(); }
    Bounds worldBounds() const override;
    void onCreate() override;

private:
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace eng

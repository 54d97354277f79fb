// Renderable: the base of every component that draws something (mesh renderers, terrain,
// water, particles, strips, billboards). Disabling the component hides it. Renderables register
// with their scene's RenderWorld while live; they never touch GL themselves, so they work
// headless as plain data.
#pragma once

#include "platform/core/component.h"
#include "platform/render/mesh.h"

namespace eng {

class Renderable : public Component {
    TRACTOR_COMPONENT(Renderable)
public:
    bool castShadows = true;
    bool receiveShadows = true;

    /// World-space bounds of what is drawn (for frustum and distance culling).
    virtual Bounds worldBounds() const = 0;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace eng

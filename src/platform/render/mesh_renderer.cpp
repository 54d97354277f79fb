/*
 * Picks the mesh to draw, a custom one before the named primitive, and derives the world bounds
 * from it. The name is looked up on each call, so a changed `mesh` takes effect at once.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/render/bounds.h"

namespace eng {

void MeshRenderer::reflect(Reflect<MeshRenderer>& r) {
    r.base<Renderable>();
    r.field("mesh", &MeshRenderer::mesh).field("material", &MeshRenderer::material);
}
TRACTOR_REGISTER(MeshRenderer);

void MeshRenderer::onCreate() {
    if (!custom_ && !primitiveMesh(mesh))
        logWarning(object().path() + ": MeshRenderer: unknown mesh '" + mesh + "', nothing is drawn");
}

const Mesh* MeshRenderer::currentMesh() const {
    if (custom_) return custom_.get();
    // The primitives live for the whole run, so the raw pointer stays valid.
    return primitiveMesh(mesh).get();
}

Bounds MeshRenderer::worldBounds() const {
    const Mesh* m = currentMesh();
    // Without a mesh the bounds shrink to a point at the object's position.
    if (!m) return {transform().position(), vec3(0.0f)};
    return transformBounds(m->bounds(), transform().localToWorld());
}

}  // namespace eng

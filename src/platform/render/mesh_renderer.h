// MeshRenderer: draws a mesh with one material at its object's transform. The mesh is a
// primitive by name (see mesh.h) or a mesh given in code with setMesh(). Composed models
// (tractors, trolleys, crates) are object trees of mesh renderers, authored as templates.
//
//     { "type": "MeshRenderer", "mesh": "cylinder", "material": "TyreRubber" }
#pragma once

#include <memory>
#include <string>

#include "platform/render/material.h"
#include "platform/render/renderable.h"

namespace eng {

class MeshRenderer : public Renderable {
    TRACTOR_COMPONENT(MeshRenderer)
public:
    std::string mesh = "box";  ///< primitive name; ignored once setMesh() gave a mesh
    Material material;

    /// Uses `m` instead of the named primitive (nullptr returns to the primitive).
    void setMesh(std::shared_ptr<const Mesh> m) { custom_ = std::move(m); }
    /// The mesh drawn: the custom one, else the primitive, else nullptr (unknown name, logged).
    const Mesh* currentMesh() const;
    Bounds worldBounds() const override;

    void onCreate() override;

private:
    std::shared_ptr<const Mesh> custom_;
};

}  // namespace eng

// MeshCollider: a static triangle mesh, authored as `vertices` (local units) and `triangles`
// (three vertex indices per triangle, counter-clockwise seen from outside). Code can hand it a
// mesh with setMesh(). On a moving body it acts as the convex hull of its vertices.
#pragma once

#include <vector>

#include "platform/physics/collider.h"

class btTriangleIndexVertexArray;

namespace eng {

class MeshCollider : public Collider {
    TRACTOR_COMPONENT(MeshCollider)
public:
    MeshCollider();
    ~MeshCollider() override;

    std::vector<vec3> vertices;
    std::vector<int> triangles;

    /// Replaces the mesh (and rebuilds the shape).
    void setMesh(std::vector<vec3> vertices, std::vector<int> triangles);

protected:
    std::unique_ptr<btCollisionShape> buildShape(vec3 scale, bool forBody) override;

private:
    std::vector<float> scaled_;  // vertex data Bullet reads, scale applied
    std::vector<int> indices_;
    std::unique_ptr<btTriangleIndexVertexArray> meshData_;
};

}  // namespace eng

/*
 * Builds a collision shape from an authored triangle list: a triangle mesh, or the convex hull of
 * the vertices when the collider is a solid part of a body. Bad data is logged and gives no shape.
 * The triangle mesh reads arrays kept in this object, so they have to outlive it.
 */
#include "platform/physics/mesh_collider.h"

#include <btBulletCollisionCommon.h>

#include "platform/core/log.h"
#include "platform/core/reflect.h"

namespace eng {

MeshCollider::MeshCollider() = default;
// The shape reads meshData_: the base destroys it only after our members, so drop it first.
MeshCollider::~MeshCollider() { dropShape(); }

void MeshCollider::reflect(Reflect<MeshCollider>& r) {
    r.base<Collider>().field("vertices", &MeshCollider::vertices).field("triangles", &MeshCollider::triangles);
}
TRACTOR_REGISTER(MeshCollider);

// refresh() just marks the shape stale; the old one keeps reading scaled_ and indices_ until the
// next build.
void MeshCollider::setMesh(std::vector<vec3> v, std::vector<int> t) {
    vertices = std::move(v);
    triangles = std::move(t);
    refresh();
}

std::unique_ptr<btCollisionShape> MeshCollider::buildShape(vec3 scale, bool forBody) {
    if (vertices.empty() || triangles.empty() || triangles.size() % 3 != 0) {
        logError("MeshCollider on " + describe() + ": needs vertices and a multiple of 3 triangle indices (has " +
                 std::to_string(vertices.size()) + " vertices, " + std::to_string(triangles.size()) +
                 " indices); no collision");
        return nullptr;
    }
    // Bullet follows these indices through raw pointers without a range check, so a bad one has to
    // stop here.
    for (int i : triangles)
        if (i < 0 || i >= static_cast<int>(vertices.size())) {
            logError("MeshCollider on " + describe() + ": triangle index " + std::to_string(i) + " is outside the " +
                     std::to_string(vertices.size()) + " vertices; no collision");
            return nullptr;
        }
    if (forBody) {
        // Bullet's triangle meshes cannot move; a moving body gets the hull.
        logWarning("MeshCollider on " + describe() + " belongs to a moving body: using its convex hull");
        auto hull = std::make_unique<btConvexHullShape>();
        // Passing false puts off the bounds update, so one recalcLocalAabb() after the loop covers
        // all points.
        for (const vec3& v : vertices) hull->addPoint(btVector3(v.x * scale.x, v.y * scale.y, v.z * scale.z), false);
        hull->recalcLocalAabb();
        return hull;
    }
    meshData_.reset();
    scaled_.clear();
    scaled_.reserve(vertices.size() * 3);
    for (const vec3& v : vertices) {
        scaled_.push_back(v.x * scale.x);
        scaled_.push_back(v.y * scale.y);
        scaled_.push_back(v.z * scale.z);
    }
    indices_ = triangles;
    // Bullet keeps these pointers and copies nothing, hence the private arrays: later edits to
    // vertices or triangles do not reach a live shape.
    meshData_ = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(indices_.size() / 3), indices_.data(), static_cast<int>(3 * sizeof(int)),
        static_cast<int>(vertices.size()), scaled_.data(), static_cast<int>(3 * sizeof(float)));
    return std::make_unique<btBvhTriangleMeshShape>(meshData_.get(), true);
}

}  // namespace eng

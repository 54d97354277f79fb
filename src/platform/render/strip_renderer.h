// StripRenderer: flat strips laid on surfaces, drawn as one translucent mesh (skid marks, tyre
// tracks). Points are added one at a time; each point joined to a previous one adds the quad
// between them. The points live in a ring of `maxSegments`: when it is full the oldest goes.
//
//     int last = -1;
//     last = strip.addSegment(contactPoint, contactNormal, 0.9f, last);  // every physics step
#pragma once

#include <memory>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/renderable.h"

namespace eng {

class StripRenderer : public Renderable {
    TRACTOR_COMPONENT(StripRenderer)
public:
    int maxSegments = 2048;
    float width = 0.35f;           ///< metres across the strip
    float groundOffset = 0.02f;    ///< metres above the surface, against z-fighting
    float minDistance = 0.1f;      ///< metres; a point closer than this to its previous one is skipped
    float maxJoinDistance = 2.0f;  ///< metres; a farther previous point starts a new strip instead
    Material material;             ///< Transparent, dark by default; point intensity is the opacity

    StripRenderer();
    /// Adds a point on a surface with `normal`, opacity `intensity` (clamped to 1), joined to
    /// point `lastIndex` when that is still kept and near (-1 starts a new strip). Returns the
    /// new point's index, `lastIndex` when the point is too close to add, or -1 when the
    /// intensity is 0 or less.
    int addSegment(vec3 point, vec3 normal, float intensity, int lastIndex);
    void clear();
    /// Points kept.
    int count() const { return static_cast<int>(points_.size()); }
    /// The triangles of all joined points, world space (rebuilt when points change).
    const Mesh& mesh() const;
    Bounds worldBounds() const override;

private:
    struct Point {
        vec3 position, normal, left, right;
        float intensity;
        int previous;             ///< index joined to, or -1
        uint64_t previousSerial;  ///< serial of the point joined to (a reused slot is not it)
        uint64_t serial;
    };
    void rebuildMesh() const;

    std::vector<Point> points_;
    int next_ = 0;
    uint64_t serial_ = 0;
    mutable bool dirty_ = false;
    std::shared_ptr<Mesh> mesh_;
};

}  // namespace eng

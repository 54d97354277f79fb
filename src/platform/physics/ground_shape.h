// GroundShape: Bullet's heightfield with a quick answer for query boxes that float clear of it.
//
// For a shape touching the ground, Bullet walks every grid cell under the query box (and one
// cell around it), reading six samples per cell, and only then drops the triangles outside the
// box's height range. Most boxes asked about never meet the ground: crates on a trolley bed, a
// chassis riding on its wheel rays, triggers on a vehicle. Each cell's lowest and highest corner
// is kept, and a box above or below every cell Bullet would walk is answered with no triangles,
// exactly as the walk would have answered it.
#pragma once

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <vector>

namespace eng {

class GroundShape : public btHeightfieldTerrainShape {
public:
    using btHeightfieldTerrainShape::btHeightfieldTerrainShape;

    /// Takes each cell's height range from the samples as they are now (call after
    /// setLocalScaling, and again whenever the samples or the scaling change).
    void buildCellRanges();

    void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                             const btVector3& aabbMax) const override;

private:
    /// True when no triangle of the cells Bullet would walk for this box reaches its height range.
    bool clearOf(const btVector3& aabbMin, const btVector3& aabbMax) const;

    std::vector<Range> cells_;  // (width - 1) x (length - 1), row by row along the length
};

}  // namespace eng

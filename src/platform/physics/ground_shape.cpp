#include "platform/physics/ground_shape.h"

#include <algorithm>

namespace eng {

void GroundShape::buildCellRanges() {
    const int w = m_heightStickWidth - 1, l = m_heightStickLength - 1;
    cells_.assign(static_cast<size_t>(std::max(w, 0)) * std::max(l, 0), Range(0.0f, 0.0f));
    for (int j = 0; j < l; ++j)
        for (int x = 0; x < w; ++x) {
            // Every way Bullet cuts a cell into triangles uses its four corners, as getVertex
            // gives them (scaled, in the shape's space): the triangles' heights lie in this range.
            btVector3 v;
            getVertex(x, j, v);
            Range r(v[m_upAxis], v[m_upAxis]);
            for (const auto& [dx, dj] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}}) {
                getVertex(x + dx, j + dj, v);
                r.min = std::min(r.min, v[m_upAxis]);
                r.max = std::max(r.max, v[m_upAxis]);
            }
            cells_[static_cast<size_t>(j) * w + x] = r;
        }
}

bool GroundShape::clearOf(const btVector3& aabbMin, const btVector3& aabbMax) const {
    if (m_upAxis != 1 || cells_.empty()) return false;
    // The cells Bullet's walk covers, found as it finds them (local, unscaled sample space,
    // rounded to the grid, one cell more on each side); taken one wider still, to be safe.
    const btVector3 inv(1.0f / m_localScaling[0], 1.0f / m_localScaling[1], 1.0f / m_localScaling[2]);
    int qMin[3], qMax[3];
    quantizeWithClamp(qMin, aabbMin * inv + m_localOrigin, 0);
    quantizeWithClamp(qMax, aabbMax * inv + m_localOrigin, 1);
    const int w = m_heightStickWidth - 1, l = m_heightStickLength - 1;
    const int x0 = std::max(qMin[0] - 2, 0), x1 = std::min(qMax[0] + 1, w - 1);
    const int j0 = std::max(qMin[2] - 2, 0), j1 = std::min(qMax[2] + 1, l - 1);
    const Range box(aabbMin[1], aabbMax[1]);
    for (int j = j0; j <= j1; ++j)
        for (int x = x0; x <= x1; ++x)
            if (cells_[static_cast<size_t>(j) * w + x].overlaps(box)) return false;
    return true;
}

void GroundShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                      const btVector3& aabbMax) const {
    if (clearOf(aabbMin, aabbMax)) return;
    btHeightfieldTerrainShape::processAllTriangles(callback, aabbMin, aabbMax);
}

}  // namespace eng

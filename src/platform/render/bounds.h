// Bounds helpers shared by the renderables.
#pragma once

#include "platform/render/mesh.h"

namespace eng {

/// The axis-aligned box around `local` moved by `m`.
inline Bounds transformBounds(const Bounds& local, const mat4& m) {
    Bounds b;
    b.center = vec3(m * vec4(local.center, 1.0f));
    const glm::mat3 a(m);
    for (int i = 0; i < 3; ++i)
        b.extents[i] = std::abs(a[0][i]) * local.extents.x + std::abs(a[1][i]) * local.extents.y +
                       std::abs(a[2][i]) * local.extents.z;
    return b;
}

}  // namespace eng

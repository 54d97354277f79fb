// Conversions between the engine's glm types and Bullet's, used only inside the physics layer.
#pragma once

#include <LinearMath/btTransform.h>

#include "platform/core/math.h"

namespace eng {

inline btVector3 toBt(vec3 v) { return btVector3(v.x, v.y, v.z); }
inline btQuaternion toBt(quat q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline btTransform toBt(vec3 p, quat q) { return btTransform(toBt(q), toBt(p)); }
inline vec3 toGlm(const btVector3& v) { return vec3(v.x(), v.y(), v.z()); }
inline quat toGlm(const btQuaternion& q) { return quat(q.w(), q.x(), q.y(), q.z()); }

}  // namespace eng

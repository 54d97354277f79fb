/*
 * Folds the seven pose floats of each live body, byte by byte, into one running hash, so the order
 * of visiting matters too.
 */
#include "platform/physics/pose_hash.h"

#include "platform/core/engine.h"
#include "platform/physics/rigidbody.h"

namespace eng {

uint64_t bodyPoseHash() {
    uint64_t h = 0xcbf29ce484222325ull;
    for (const Rigidbody* body : findObjectsOfType<Rigidbody>()) {
        const vec3 p = body->transform().position();
        const quat q = body->transform().rotation();
        const float pose[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
        const auto* b = reinterpret_cast<const unsigned char*>(pose);
        // Raw bytes are hashed, so 0.0f and -0.0f give different results although they compare
        // equal.
        for (size_t i = 0; i < sizeof pose; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    }
    return h;
}

}  // namespace eng

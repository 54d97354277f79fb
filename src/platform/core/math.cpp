/*
 * Converts between quaternions and Euler degrees, builds facing rotations, and offers small
 * interpolation helpers. fromEuler and toEuler share one axis order and must change together.
 */
#include "platform/core/math.h"

#include <cmath>

namespace eng {

namespace {
float wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    // A tiny negative remainder plus 360 can round to exactly 360, which must become 0 to keep the
    // result below 360.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

quat fromEuler(vec3 d) {
    const vec3 r = glm::radians(d);
    const quat qy = glm::angleAxis(r.y, vec3(0, 1, 0));
    const quat qx = glm::angleAxis(r.x, vec3(1, 0, 0));
    const quat qz = glm::angleAxis(r.z, vec3(0, 0, 1));
    // Applied to a vector right to left: roll about z, then pitch about x, then heading about y.
    return qy * qx * qz;
}

vec3 toEuler(quat q) {
    const vec3 f = q * vec3(0, 0, 1);
    const vec3 u = q * vec3(0, 1, 0);
    const vec3 rt = q * vec3(1, 0, 0);
    // Rounding can push the value just past 1, where asin would return NaN.
    const float sinPitch = glm::clamp(-f.y, -1.0f, 1.0f);
    const float pitch = std::asin(sinPitch);
    float heading, roll;
    // Near straight up or down, both arguments of each atan2 below approach zero and the angles
    // lose meaning.
    if (std::abs(sinPitch) < 0.9999f) {
        heading = std::atan2(f.x, f.z);
        roll = std::atan2(rt.y, u.y);
    } else {
        // Looking straight up or down: fold the roll into the heading.
        heading = std::atan2(-rt.z, rt.x);
        roll = 0.0f;
    }
    return {wrap360(glm::degrees(pitch)), wrap360(glm::degrees(heading)), wrap360(glm::degrees(roll))};
}

quat lookRotation(vec3 forward, vec3 up) {
    if (glm::dot(forward, forward) < 1e-12f) return kIdentity;
    const vec3 f = glm::normalize(forward);
    vec3 r = glm::cross(up, f);
    // When up is parallel to forward the cross product vanishes, so another axis, not close to f,
    // stands in.
    if (glm::dot(r, r) < 1e-12f) r = glm::cross(std::abs(f.y) < 0.9f ? vec3(0, 1, 0) : vec3(1, 0, 0), f);
    r = glm::normalize(r);
    const vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    return glm::normalize(glm::quat_cast(m));
}

vec3 moveTowards(vec3 current, vec3 target, float maxDelta) {
    const vec3 d = target - current;
    const float len = glm::length(d);
    // Returning the target itself prevents overshoot and avoids dividing by a zero length.
    if (len <= maxDelta || len < 1e-9f) return target;
    return current + d / len * maxDelta;
}

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

}  // namespace eng

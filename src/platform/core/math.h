// Engine math: glm types and the game's axis and Euler conventions.
//
// Y is up, +Z is forward, +X is right. Euler angles are in degrees and are applied roll (z),
// then pitch (x), then heading (y); a rotation from (0, y, 0) is a pure heading, and a
// positive heading turns +Z towards +X.
#pragma once

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace eng {

using vec2 = glm::vec2;
using vec3 = glm::vec3;
using vec4 = glm::vec4;
using quat = glm::quat;
using mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

inline constexpr quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

/// Rotation from Euler angles in degrees (x = pitch, y = heading, z = roll).
quat fromEuler(vec3 degrees);
inline quat fromEuler(float x, float y, float z) { return fromEuler(vec3(x, y, z)); }
/// Euler angles in degrees, each in [0, 360), such that fromEuler(toEuler(q)) == q.
vec3 toEuler(quat q);
/// Rotation whose +Z points along `forward` and whose +Y leans towards `up`.
quat lookRotation(vec3 forward, vec3 up = vec3(0, 1, 0));
/// Moves `current` towards `target` by at most `maxDelta`.
vec3 moveTowards(vec3 current, vec3 target, float maxDelta);
float lerp(float a, float b, float t);
float clamp01(float v);

}  // namespace eng

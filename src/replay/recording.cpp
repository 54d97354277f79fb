/*
 * Packs positions and rotations into the whole numbers of a Pose and back, names a recording, and
 * decides which of two runs is better.
 */
#include "replay/recording.h"

#include <algorithm>
#include <cmath>

namespace replay {

namespace {
constexpr float kMillimetres = 1000.0f;
constexpr float kUnit = 32767.0f;

int32_t mm(float metres) { return static_cast<int32_t>(std::lround(metres * kMillimetres)); }
// Without the clamp, a component just past 1 would not fit: 1.0001 * 32767 rounds to 32770.
int16_t unit(float v) { return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * kUnit)); }
}  // namespace

Pose Pose::of(eng::vec3 p, eng::quat q) {
    // One of the two signs of a rotation, so that poses a step apart stay close.
    if (q.w < 0.0f) q = -q;
    return {mm(p.x), mm(p.y), mm(p.z), unit(q.x), unit(q.y), unit(q.z), unit(q.w)};
}

eng::vec3 Pose::position() const {
    return eng::vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) / kMillimetres;
}

eng::quat Pose::rotation() const {
    const eng::quat q(static_cast<float>(qw) / kUnit, static_cast<float>(qx) / kUnit, static_cast<float>(qy) / kUnit,
                      static_cast<float>(qz) / kUnit);
    // Rounding leaves the length slightly off 1, so it is divided out; four zeros give the
    // identity rotation.
    const float len = glm::length(q);
    return len > 1e-6f ? q / len : eng::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

std::string Recording::title() const {
    switch (mode) {
        case MConstants::GAME_MODES::FREE:
            return "free drive";
        case MConstants::GAME_MODES::MOUNTAIN_LEVELS:
            return "mountain level " + std::to_string(level);
        case MConstants::GAME_MODES::LEVEL:
            break;
    }
    return "town level " + std::to_string(level);
}

bool betterRun(const Recording& run, const Recording& than) {
    const Outcome &a = run.outcome, &b = than.outcome;
    // A loss or an abandoned run never beats another; between two wins, equal clocks return false.
    if (!a.ended || !a.won) return false;
    return !b.ended || !b.won || a.clock < b.clock;
}

}  // namespace replay

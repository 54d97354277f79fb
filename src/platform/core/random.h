// The engine's one random source; seeded from the command line so a run can be repeated.
#pragma once

#include <cstdint>

namespace eng {

class Random {
public:
    static void seed(uint64_t s);
    /// Uniform integer in [lo, hi); returns lo when the range is empty.
    static int range(int lo, int hi);
    /// Uniform float in [lo, hi].
    static float range(float lo, float hi);
    static float value() { return range(0.0f, 1.0f); }
};

}  // namespace eng

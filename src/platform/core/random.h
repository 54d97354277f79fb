// The engine's one random source; seeded from the command line so a run can be repeated.
#pragma once

#include <cstdint>

namespace eng {

class Random {
public:
    /// Where the source stands: the seed it was last given and the numbers drawn since, which is
    /// all a replay needs to draw the same numbers again.
    struct Position {
        uint64_t seed = 0;
        uint64_t draws = 0;
        bool operator==(const Position&) const = default;
    };

    static void seed(uint64_t s);
    /// Uniform integer in [lo, hi); returns lo when the range is empty.
    static int range(int lo, int hi);
    /// Uniform float in [lo, hi].
    static float range(float lo, float hi);
    static float value() { return range(0.0f, 1.0f); }

    static Position position();
    /// Puts the source where `p` says (seeds it, then skips the numbers drawn).
    static void restore(const Position& p);
};

}  // namespace eng

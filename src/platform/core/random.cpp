/*
 * Draws uniform numbers from one shared 64-bit Mersenne Twister, which runs from a fixed seed
 * until seed() replaces it.
 */
#include "platform/core/random.h"

#include <random>

namespace eng {

namespace {
std::mt19937_64& source() {
    static std::mt19937_64 g(0x7261637472ULL);
    return g;
}
}  // namespace

void Random::seed(uint64_t s) { source().seed(s); }

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // The distribution includes both bounds, so range(0, 3) draws 0, 1 or 2.
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(source());
}

float Random::range(float lo, float hi) {
    if (hi <= lo) return lo;
    std::uniform_real_distribution<float> d(lo, hi);
    return d(source());
}

}  // namespace eng

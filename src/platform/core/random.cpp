/*
 * Draws numbers from one shared generator and counts them, so that its state can be saved as a
 * seed and a count.
 */
#include "platform/core/random.h"

#include <random>

namespace eng {

namespace {

/// The generator, counting what it hands out.
struct Source {
    using result_type = std::mt19937_64::result_type;
    static constexpr result_type min() { return std::mt19937_64::min(); }
    static constexpr result_type max() { return std::mt19937_64::max(); }
    // Counts raw numbers, not calls to range(): a distribution may draw more than one for a single
    // result.
    result_type operator()() {
        ++draws;
        return g();
    }
    static constexpr uint64_t kFirstSeed = 0x7261637472ULL;
    std::mt19937_64 g{kFirstSeed};
    uint64_t seed = kFirstSeed;
    uint64_t draws = 0;
};

Source& source() {
    static Source s;
    return s;
}

}  // namespace

void Random::seed(uint64_t s) {
    Source& src = source();
    src.g.seed(s);
    src.seed = s;
    src.draws = 0;
}

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    // This distribution includes both ends, hence hi - 1: range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> d(lo, hi - 1);
    return d(source());
}

float Random::range(float lo, float hi) {
    if (hi <= lo) return lo;
    std::uniform_real_distribution<float> d(lo, hi);
    return d(source());
}

Random::Position Random::position() { return {source().seed, source().draws}; }

void Random::restore(const Position& p) {
    seed(p.seed);
    // discard() bypasses the counter, so the count is set by hand below.
    source().g.discard(p.draws);
    source().draws = p.draws;
}

}  // namespace eng

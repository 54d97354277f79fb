// Quality and screenshots for the frame benchmarks, from the environment:
// TRACTOR_BENCH_QUALITY draws at another quality level than 1 ("Low"); TRACTOR_BENCH_SHOTS=DIR
// writes a screenshot every 5 game seconds into DIR, to compare the look of two builds (taken
// after a frame's timing, so not timed).
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/render/quality.h"
#include "platform/render/renderer.h"

namespace bench {

/// The quality level asked for (1 by default).
inline int quality() {
    const char* q = std::getenv("TRACTOR_BENCH_QUALITY");
    return q ? std::atoi(q) : 1;
}

/// At every 150th frame (5 s at 30 frames a second), NAME_qLEVEL_SECONDSs.png into
/// TRACTOR_BENCH_SHOTS if it is set.
inline void shootEvery5s(eng::Renderer& renderer, const std::string& name, int frame) {
    const char* dir = std::getenv("TRACTOR_BENCH_SHOTS");
    if (!dir || frame % 150 != 0) return;
    const std::string file = std::string(dir) + "/" + name + "_q" + std::to_string(eng::Quality::level()) + "_" +
                             std::to_string(frame / 30) + "s.png";
    std::string err;
    if (!renderer.capture(file, 1, &err)) std::fprintf(stderr, "screenshot %s: %s\n", file.c_str(), err.c_str());
}

}  // namespace bench

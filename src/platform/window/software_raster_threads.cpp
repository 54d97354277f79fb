#include "platform/window/software_raster_threads.h"

#include <sched.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

namespace eng {

int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void adviseSoftwareRasterThreads() {
    // The driver uses 16 threads at the most.
    const std::string threads = std::to_string(std::min(usableCores() + 1, 16));
    setenv("LP_NUM_THREADS", threads.c_str(), 0);  // 0: what the player set stays
}

}  // namespace eng

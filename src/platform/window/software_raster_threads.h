// Threads of a software GL rasterizer (Mesa's llvmpipe). It draws with one thread per core
// the process may run on; one thread more than the cores keeps both busy while one of them
// waits (town level 1 at Low on 2 cores: the 95th percentile of the frame time 19.4 ms instead
// of 27-28, the median the same). The driver reads LP_NUM_THREADS once, when it starts: so
// before the GL context is made. Other drivers ignore it.
#pragma once

namespace eng {

/// The cores this process may run on (its affinity), at least 1.
int usableCores();

/// Sets LP_NUM_THREADS to usableCores() + 1 unless the player has set it.
void adviseSoftwareRasterThreads();

}  // namespace eng

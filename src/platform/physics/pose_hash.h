// The poses of every body as one number: two runs that agree on it have every live rigid body in
// the same place, bit for bit (replays and the tests of determinism compare them).
#pragma once

#include <cstdint>

namespace eng {

/// FNV-1a over each live rigid body's position and rotation, in scene order.
uint64_t bodyPoseHash();

}  // namespace eng

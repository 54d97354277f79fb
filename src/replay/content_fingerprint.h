// The fingerprint of the game's authored content: a recording made with other scenes, templates
// or materials would not play out the same, so it says which content it was made with.
#pragma once

#include <cstdint>

namespace replay {

/// FNV-1a over the names and bytes of every file of the content folder, in name order; worked out
/// once per content folder.
uint64_t contentFingerprint();

}  // namespace replay

// The drives kept in the data folder, in replays/: the last drive (last.replay) and the best run
// of each series level (town-03.replay, mountain-12.replay), one file each, so the folder holds
// at most 31 recordings; each is written atomically and is at most kMaxFileBytes. A best-run file
// that does not read as a recording of its level is kept aside as NAME.damaged (one such copy
// per file, replacing an older one) and counts as none.
#pragma once

#include <filesystem>
#include <optional>

#include "replay/recording.h"

namespace replay {

std::filesystem::path lastDrivePath();
/// The best-run file of a series level, or an empty path (free drive keeps none).
std::filesystem::path bestRunPath(MConstants::GAME_MODES mode, int level);

/// The best run of a level, or none (no file; or one that is damaged, of another level or cannot
/// be read, which is said in the log once).
std::optional<Recording> loadBestRun(MConstants::GAME_MODES mode, int level);
/// Writes a finished drive as the last drive, and as its level's best run when its time is the
/// level's best time in the level records and it beats the run kept (betterRun). Nothing is
/// written while the data folder takes no writes.
void keepDrive(const Recording& drive);

}  // namespace replay

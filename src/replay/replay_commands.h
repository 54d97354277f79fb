// Replays from the command line and the console: `tractor --headless --replay FILE [--verify]`,
// and the console's `replay save PATH` and `replay play PATH`, so a bug report can carry the drive
// that shows the bug.
#pragma once

#include <ostream>
#include <string>

namespace eng {
class Console;
}

namespace replay {

/// Plays the recording in `file` to its end without rendering and prints its outcome, time,
/// crates and the hash of the final poses; with `verify`, also whether that is what the recording
/// says. The exit code: 0, 1 when verifying found a difference, 2 when the file cannot be played
/// (one line on `err` says why).
int checkRecording(const std::string& file, bool verify, std::ostream& out, std::ostream& err);

void addReplayCommands(eng::Console& console);

}  // namespace replay

// The recording file: a drive kept on disk (the data folder's last drive and best runs, or a file
// a bug report carries).
//
// Layout: "TRREPLAY", the format version (32 bits), the length of the body (32 bits) and an FNV-1a
// hash of it (64 bits), all little-endian; then the body, gzip-compressed: a JSON header (the game and content it
// was recorded with, the level, vehicle and settings, the random position, the outcome and the
// checkpoints passed, readable with any text tool) and the streams, compactly:
//   - frame durations: whole microseconds as the change from the frame before (one byte for the
//     window's paced frames), runs of equal ones as a count, others as their 32 bits;
//   - time scales, controller presence and the keys held or changed: runs of equal values;
//   - the driving inputs of each step: runs of steps that repeat the last input or carry on its
//     ramp (a key's steering builds up linearly), then the inputs that changed (0, 1 and -1, and
//     a ramp's rounding, in one byte);
//   - the poses: each value as what it differs from the two poses before it predict.
// A file whose version is not this game's, whose hash does not match, that is shorter than it
// says or does not decode is refused with one line saying which.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "replay/recording.h"

namespace replay {

/// Largest recording file read or written: a drive is cut off before it would grow past it.
inline constexpr size_t kMaxFileBytes = size_t{4} << 20;

std::string encode(const Recording& r);
/// The recording in `bytes`, or nullopt with why in `error`: "it is damaged (...)", "it is
/// truncated (...)", "it is of format version N, ...".
std::optional<Recording> decode(std::string_view bytes, std::string* error);

/// decode() of a file of at most kMaxFileBytes; `error` names the file's problem, `systemError`
/// is set (as readFile sets it) when it could not be read at all.
std::optional<Recording> readRecording(const std::filesystem::path& file, std::string* error,
                                       int* systemError = nullptr);
/// Writes `r` atomically (eng::writeFileAtomic).
bool writeRecording(const std::filesystem::path& file, const Recording& r, std::string* error);

}  // namespace replay

// ReplayPlayer: plays a recording again in its own scene, frame by frame, from its inputs alone,
// so that it plays out as the drive did (the headless check, the replay viewer, the console).
//
// Starting puts what the player keeps aside: the replay plays on the progress the drive started
// from (or on a copy of the player's with the drive's vehicle, rank and mode), the data folder
// takes no writes while the engine's tape plays, and finish() brings the progress, the level
// records and the settings store back as they were, so nothing a replay pays, collects, records
// or marks (a level's hints, once it is won) is kept.
#pragma once

#include <optional>
#include <string>

#include "platform/core/settings.h"
#include "replay/recording.h"
#include "state/level_records.h"
#include "state/player_data_serializeable.h"

namespace replay {

class ReplayPlayer {
public:
    /// Why `r` cannot be played by this game (other content, a level or vehicle it does not
    /// have), in one line; empty when it can.
    static std::string cannotPlay(const Recording& r);

    /// Loads the recording's scene as its drive had it and starts playing; false with why.
    bool start(const Recording& r, const PlayerDataSerializeable* progress, std::string* why);
    /// Plays the next frame; false once every frame is played (the replay is over).
    bool playFrame(bool render = true);
    /// Plays every frame left, unrendered.
    void playToEnd();
    bool active() const { return active_; }
    size_t framesPlayed() const { return played_; }
    size_t frames() const { return rec_.tape.frames.size(); }
    /// Game seconds from the load to the frame played last.
    double seconds() const { return seconds_; }
    const Recording& recording() const { return rec_; }
    /// Ends the replay (the tape stops) and brings the player's progress back. What the replay
    /// did stays with the recorder (DriveRecorder::replayed).
    void finish();

    ~ReplayPlayer();

private:
    Recording rec_;
    std::optional<PlayerDataSerializeable> saved_;
    std::optional<progress::LevelRecords> records_;
    std::optional<eng::Settings> settings_;
    bool active_ = false;
    size_t played_ = 0;
    double seconds_ = 0.0;
};

/// Where a replay parts from its recording: empty when it did the same (outcome, time, crates,
/// and every body's pose at each checkpoint and at the end), else the first difference.
std::string difference(const Recording& recorded, const Recording& replayed);

}  // namespace replay

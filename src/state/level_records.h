// The player's records of the series levels: the stars a level end earns, and per level the
// fastest win and the most stars, kept in records.json in the data folder. They live in a file
// of their own because the save file's record layout is fixed (other tools read it).
//
// The file is written atomically after every change. Like the save file: a file that could not
// be opened or read (no permission, no file descriptor left) stays where it is, the run plays on
// with no records, nothing is saved over it, and it is read again at the next scene load; a file
// that reads but does not decode is kept aside as records.json.damaged (what could be read of it
// is kept) before a new one is written; a read-only data folder is never written.
#pragma once

#include <map>
#include <utility>

#include "state/m_constants.h"
#include "state/record_file.h"

namespace progress {

/// Stars a level end earns: none for a loss, one for a win, two for a win with every crate of
/// the load still on the trolley, three when that win also came within the level's par time.
/// A level without a par time (0: a survival level lasts its time out) gives the third star
/// with the second.
int starsEarned(bool won, int cratesKept, int cratesLoaded, float seconds, float parTime);

/// The record of one level.
struct LevelRecord {
    float bestTime = 0.0f;  ///< seconds of the fastest win; 0 before the first
    int stars = 0;          ///< the most stars earned, 0 to 3
    bool operator==(const LevelRecord&) const = default;
};

/// What recording a win found and changed.
struct RecordedWin {
    LevelRecord before;    ///< the record as it stood
    LevelRecord after;     ///< and as it stands now
    bool newBest = false;  ///< the time beat an earlier best time (a first win sets one)
};

class LevelRecords {
public:
    /// The record of `level` of the series `mode` (LEVEL or MOUNTAIN_LEVELS); an empty one for
    /// a level without one, another mode or a level out of the series.
    LevelRecord get(MConstants::GAME_MODES mode, int level);
    /// Records a win of `level` in `seconds` with `stars`: keeps the faster time and the more
    /// stars, and saves. Nothing is recorded for another mode or a level out of the series.
    RecordedWin recordWin(MConstants::GAME_MODES mode, int level, float seconds, int stars);

    /// Reads the file (it is read on first use, and again at a scene load while unreadable).
    void load();
    std::filesystem::path path() const;

private:
    void loadOnce();
    void save();

    std::map<std::pair<int, int>, LevelRecord> records_;  // by (mode, level)
    bool loaded_ = false;
    record_file::Status status_;
};

/// The records of this run (unloaded again by the engine's reset).
LevelRecords& levelRecords();

/// How a level end went, as far as the records go.
struct LevelResult {
    int stars = 0;         ///< earned by this level end
    LevelRecord record;    ///< the level's record after it
    bool newBest = false;  ///< this win beat an earlier best time
};

/// The records side of a level end of `level` in `mode` that took `seconds`: the stars it earned,
/// recorded with its time when it was a win in a series (see starsEarned for the rest).
LevelResult recordLevelEnd(MConstants::GAME_MODES mode, int level, bool won, float seconds, int cratesKept,
                           int cratesLoaded, float parTime);

}  // namespace progress

// The progress store: holds the player's record in memory and writes it whole to the save file
// in the data folder. Every change to progress is made in place through Instance->playerData
// and followed by Save().
#pragma once

#include <filesystem>
#include <string>

#include "platform/core/reflect.h"
#include "state/player_data_serializeable.h"
#include "state/record_file.h"

class PlayerDataController : public eng::Component {
    TRACTOR_COMPONENT(PlayerDataController)
public:
    static PlayerDataController* Instance;

    PlayerDataSerializeable playerData;
    /// Carries the authored PlayerData that seeds a new record.
    eng::SceneObject* defaultPlayerDataObject = nullptr;
    /// Appended to the data folder (it begins with the path separator); a name that would lead
    /// out of the folder is refused for the default, with a log line.
    std::string fileName = "/GameState.Gd";

    void onCreate() override;
    void onDestroy() override;

    /// Reads the save file, or builds and saves a new record when there is none. A bad file
    /// (damaged, too large, not a regular file) is kept aside as "<name>.damaged" and a new
    /// record is built; a file whose members do not match the record is kept aside too, and what
    /// could be read from it is kept over a new record's values. A file that could not be opened
    /// or read (no permission, no file descriptor left) stays where it is: the run plays on a
    /// new record's values, saves nothing, and reads the file again at the next scene load.
    void Load();
    void LoadSaveDeafultData();
    /// The record of a new game: the authored defaults (defaultPlayerDataObject) over the
    /// record's own.
    PlayerDataSerializeable defaultRecord() const;
    /// Replaces the save file atomically; on failure the progress stays in memory, one line is
    /// logged, and the next Save() tries again.
    void Save();
    /// What Save() does reaches the save file: it was read (or there was none), the data folder
    /// can be written and the last save did not fail.
    bool saving() const;

    std::filesystem::path path() const;

private:
    void completeLists(PlayerDataSerializeable& record) const;

    /// Reads the file again when it could not be read (at a scene load).
    static void retryUnreadable();

    record_file::Status status_;
    mutable std::string refusedFileName_;  // the refused fileName logged last
};

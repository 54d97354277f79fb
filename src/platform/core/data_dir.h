// The application's private data folder (save file, settings, log, screenshots).
#pragma once

#include <filesystem>

namespace eng {

/// --data-dir, else $TRACTOR_DATA_DIR, else $XDG_DATA_HOME/tractor, else ~/.local/share/tractor.
std::filesystem::path defaultDataDir();
const std::filesystem::path& dataDir();
/// Sets and creates the folder (taken as writable until told otherwise).
void setDataDir(const std::filesystem::path& dir);
/// The data folder takes no writes: it cannot be written (a read-only disk, no permission, not a
/// folder; set once at start-up), or a replay plays (the engine's input tape), whose pay, coins
/// and records are not the player's. The game plays, and the stores save nothing.
bool dataDirReadOnly();
void setDataDirReadOnly(bool readOnly);

}  // namespace eng

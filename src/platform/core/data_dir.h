// The application's private data folder (save file, settings, log, screenshots).
#pragma once

#include <filesystem>

namespace eng {

/// --data-dir, else $TRACTOR_DATA_DIR, else $XDG_DATA_HOME/tractor, else ~/.local/share/tractor.
std::filesystem::path defaultDataDir();
const std::filesystem::path& dataDir();
/// Sets and creates the folder.
void setDataDir(const std::filesystem::path& dir);

}  // namespace eng

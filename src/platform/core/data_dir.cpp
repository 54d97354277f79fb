/*
 * Keeps the path of the data folder and whether it may be written, choosing a default on first use
 * if none was set.
 */
#include "platform/core/data_dir.h"

#include <cstdlib>
#include <system_error>

#include "platform/core/engine.h"

namespace eng {

namespace {
std::filesystem::path& current() {
    static std::filesystem::path p;
    return p;
}
bool readOnly = false;
}  // namespace

std::filesystem::path defaultDataDir() {
    // A variable that is set but empty counts as unset, here and below.
    if (const char* d = std::getenv("TRACTOR_DATA_DIR"); d && *d) return d;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "tractor";
    if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/tractor";
    return std::filesystem::temp_directory_path() / "tractor";
}

const std::filesystem::path& dataDir() {
    if (current().empty()) setDataDir(defaultDataDir());
    return current();
}

void setDataDir(const std::filesystem::path& dir) {
    current() = dir;
    // Choosing a folder clears the flag, so setDataDirReadOnly(true) must come after this call.
    readOnly = false;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
}

bool dataDirReadOnly() { return readOnly || engine().tape.playing(); }

void setDataDirReadOnly(bool value) { readOnly = value; }

}  // namespace eng

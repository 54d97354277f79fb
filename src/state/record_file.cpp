/*
 * Decides where a record file lives and whether it exists, and words what the log and the player
 * are told about it. The load and save templates in the header call these functions. The two flags
 * in Status carry over between calls: one holds back saving while a file is unreadable, and both
 * keep a repeated failure from being logged again.
 */
#include "state/record_file.h"

#include <algorithm>
#include <system_error>

#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace record_file {

std::string describe(const eng::nrbf::Mismatch& mismatch) {
    auto list = [](const std::vector<std::string>& names) {
        std::string out;
        for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
        return out;
    };
    std::string out;
    if (!mismatch.missing.empty()) out = "missing " + list(mismatch.missing);
    // Missing A and B with an unknown C gives "missing A, B; not known C"; with nothing missing,
    // the text starts at "not known".
    if (!mismatch.unknown.empty()) out += (out.empty() ? "not known " : "; not known ") + list(mismatch.unknown);
    return out;
}

bool fileExists(const std::filesystem::path& file) {
    std::error_code ec;
    // symlink_status does not follow a link at the end of the path, so a dangling link counts as
    // existing and load can keep it aside.
    const bool exists = std::filesystem::exists(std::filesystem::symlink_status(file, ec));
    // Only these two errors prove that nothing is there. Any other one counts as existing, since
    // load would otherwise report Fresh and the store would save a new record over a file it could
    // not see.
    return exists || (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory);
}

void logLoadProblem(const std::filesystem::path& file, const ReadReport& r, const std::string& aside, const Texts& t) {
    const std::string name = "The " + std::string(t.file) + " " + file.string();
    if (r.read)
        eng::logError(name + " does not match its record (" + describe(r.mismatch) + "); it was kept as " + aside +
                      ", and what could be read was kept.");
    else  // what it held is not in play: the player is told in the menu
        eng::log().writeForPlayer(eng::LogLevel::Error, name + " is damaged (" + r.problem + "); it was kept as " +
                                                            aside + " and " + std::string(t.fresh) + ".");
}

void logUnreadable(const std::filesystem::path& file, const ReadReport& r, Status& status, const Texts& t) {
    if (status.unreadable) return;  // said at the first attempt
    // From here on save() writes nothing, until a later load gets past the unreadable case and
    // clears the flag.
    status.unreadable = true;
    eng::log().writeForPlayer(eng::LogLevel::Error, "The " + std::string(t.file) + " " + file.string() +
                                                        " could not be read (" + r.problem + "); " +
                                                        std::string(t.kept) + ", and this run will not be saved");
}

void retryAtSceneLoads(void (*retry)()) {
    // The list outlives the stores, so a store created a second time does not hook its retry
    // twice.
    static std::vector<void (*)()> hooked;
    if (std::find(hooked.begin(), hooked.end(), retry) != hooked.end()) return;
    hooked.push_back(retry);
    eng::engine().hooks.sceneLoading.push_back(retry);
}

// Three failed saves followed by a good one log two lines: the first error and the recovery.
void logSaveResult(bool ok, const std::string& error, bool& failing, const Texts& t) {
    if (ok) {
        if (failing) eng::logInfo(std::string(t.content) + " is saved again.");
        failing = false;
        return;
    }
    if (!failing)
        eng::logError(std::string(t.content) + " could not be saved (" + error +
                      "); it is kept and saved at the next chance.");
    failing = true;
}

std::filesystem::path inDataDir(const std::string& fileName, std::string_view fallback, std::string& lastRefused) {
    // The strings are joined because the path operator / would drop the data folder when fileName
    // starts with a separator.
    const std::filesystem::path file = eng::dataDir().string() + fileName;
    // Refuses "/" alone, a name ending in a separator, and an embedded NUL, at which system calls
    // would cut the name short.
    bool inside =
        fileName.size() > 1 && fileName[0] == '/' && fileName.back() != '/' && fileName.find('\0') == std::string::npos;
    // Whole path steps are compared: "/a/../b" is refused although it stays inside, while "/a..b"
    // passes.
    for (const auto& step : std::filesystem::path(fileName))
        if (step == "..") inside = false;
    if (inside && eng::isInside(file, eng::dataDir())) return file;
    // A folder on the way that cannot be searched hides where the name leads, but nothing can be
    // opened through it either: the name stays, and reading the file says why it cannot be read.
    std::error_code unresolved;
    (void)std::filesystem::weakly_canonical(file, unresolved);
    if (inside && unresolved) return file;
    // Stores ask for their path at every load and save, so the same refused name is logged only
    // the first time in a row.
    if (lastRefused != fileName) {
        lastRefused = fileName;
        eng::logError("The file name '" + fileName + "' leads out of the data folder; " + std::string(fallback) +
                      " is used instead.");
    }
    return eng::dataDir().string() + std::string(fallback);
}

}  // namespace record_file

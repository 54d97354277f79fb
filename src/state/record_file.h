// The game's saved record files (the save file, the promo click file): read safely, and kept
// aside before anything is written over a file that did not read as its record.
//
// A file that could not be opened or read (no permission, no file descriptor left, an I/O
// error) is not a damaged one: it stays where it is, the game plays on the defaults in memory,
// nothing is saved over it for as long as it cannot be read (said once, in the log and to the
// player), and the read is tried again at the next scene load.
//
// A record file is read only when it is a regular file of at most the serializer's input limit
// (a FIFO, a device or a folder of that name is refused, never opened for reading), and it is
// read over the defaults of a new record: what the file lacks keeps the default, what it holds
// is kept. A file whose members do not match the record is kept aside like a damaged one.
#pragma once

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/data_dir.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/serializer/nrbf_record.h"

namespace record_file {

/// What reading a record file found.
struct ReadReport {
    bool read = false;                  ///< the record was read (all of it, unless `mismatch`)
    std::string problem;                ///< why not, when !read
    int systemError = 0;                ///< the file could not be opened or read: the error number
    std::vector<std::string> warnings;  ///< tolerated oddities, for the log
    eng::nrbf::Mismatch mismatch;       ///< members missing from the file or unknown to the record
};

/// Reads `file` over `record` (see the top of this file). On a failure `record` is unchanged.
template <eng::nrbf::Declared T>
ReadReport read(const std::filesystem::path& file, T& record) {
    ReadReport r;
    const auto bytes = eng::readFile(file, eng::nrbf::Limits::maxInputBytes, &r.problem, &r.systemError);
    if (!bytes) return r;
    try {
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
        eng::nrbf::decodeInto<T>({data, bytes->size()}, record, &r.warnings, &r.mismatch);
        r.read = true;
    } catch (const eng::nrbf::Error& e) {
        r.problem = e.what();
    }
    return r;
}

/// How a store's log lines name its file and what it holds.
struct Texts {
    std::string_view file;     ///< "save file"
    std::string_view fresh;    ///< what happens instead of a damaged file: "a new game was started"
    std::string_view content;  ///< what a failed save keeps in memory: "The progress"
    std::string_view kept;     ///< what an unreadable file still holds: "your progress there is kept"
};

/// What a store knows of its file between a load and its saves.
struct Status {
    bool saveFailing = false;  ///< the last save failed (logged once until one works again)
    bool unreadable = false;   ///< the file could not be read: it is not saved over
};

/// What `load` found.
enum class Loaded {
    Fresh,       ///< no file, or a damaged one (kept aside): start from the defaults and save them
    Read,        ///< the whole record was read
    Partly,      ///< a file whose members do not match the record: kept aside, what could be read
                 ///< is in the record, which should be saved at once
    Unreadable,  ///< the file could not be read: it stays, play on the defaults, save nothing
};

/// The load steps of every record store: reads `file` over `record` (which holds the defaults),
/// keeps a damaged or mismatched file aside and says so in the log. `status.unreadable` is set
/// when the file could not be read (said once, until a read works again) and cleared otherwise.
template <eng::nrbf::Declared T>
Loaded load(const std::filesystem::path& file, T& record, const Texts& t, Status& status);

/// Writes `record` to `file` atomically, unless the file could not be read or the data folder
/// cannot be written (then nothing is written: it was said when it was found). A failure is
/// logged once (`status.saveFailing` remembers it until a save works again, which is logged
/// too); the record stays in memory for the next try.
template <eng::nrbf::Declared T>
void save(const std::filesystem::path& file, const T& record, Status& status, const Texts& t);

/// Runs `retry` at every scene load from now on, once however often it is asked (`retry` reaches
/// its store through the single instance).
void retryAtSceneLoads(void (*retry)());

/// "missing PlayerDataSerializeable.CarsList; not known PlayerDataSerializeable.CassList".
std::string describe(const eng::nrbf::Mismatch& mismatch);

/// The data folder followed by `fileName` ("/GameState.Gd", or a file in a folder of its own),
/// or by `fallback` when `fileName` would lead out of the data folder: a ".." step, a link that
/// points elsewhere, or no separator first (a name whose place cannot be resolved, in a folder
/// that cannot be searched, is kept). A refused name is logged once: `lastRefused` holds
/// the one logged last.
std::filesystem::path inDataDir(const std::string& fileName, std::string_view fallback, std::string& lastRefused);

/// There is something at `file`, or it cannot be told (a folder on the way that cannot be
/// searched): then reading it says why.
bool fileExists(const std::filesystem::path& file);
void logLoadProblem(const std::filesystem::path& file, const ReadReport& r, const std::string& aside, const Texts& t);
void logSaveResult(bool ok, const std::string& error, bool& failing, const Texts& t);
void logUnreadable(const std::filesystem::path& file, const ReadReport& r, Status& status, const Texts& t);

template <eng::nrbf::Declared T>
Loaded load(const std::filesystem::path& file, T& record, const Texts& t, Status& status) {
    const bool exists = fileExists(file);
    ReadReport r;
    if (exists) {
        eng::logInfo("Path " + file.string());
        r = read(file, record);
        // A name that exists but leads nowhere (a dangling link) is kept aside below like a bad file.
        if (!r.read && r.systemError != 0 && r.systemError != ENOENT) {
            logUnreadable(file, r, status, t);
            return Loaded::Unreadable;
        }
    }
    if (status.unreadable) eng::logInfo("The " + std::string(t.file) + " " + file.string() + " can be read again.");
    status.unreadable = false;
    if (!exists) return Loaded::Fresh;
    for (const auto& w : r.warnings) eng::logWarning(std::string(t.file) + ": " + w);
    if (r.read && r.mismatch.empty()) return Loaded::Read;
    // Nothing the player earned is deleted: the file is kept for support before a new one is
    // written, and of a file that does not match its record, what could be read is kept.
    logLoadProblem(file, r, eng::keepAside(file), t);
    return r.read ? Loaded::Partly : Loaded::Fresh;
}

template <eng::nrbf::Declared T>
void save(const std::filesystem::path& file, const T& record, Status& status, const Texts& t) {
    if (status.unreadable || eng::dataDirReadOnly()) return;
    std::string error;
    bool ok = false;
    try {
        const auto bytes = eng::nrbf::encode(record);
        ok = eng::writeFileAtomic(file, {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, &error);
    } catch (const eng::nrbf::Error& e) {
        error = e.what();
    }
    logSaveResult(ok, error, status.saveFailing, t);
}

}  // namespace record_file

/*
 * Keeps recordings in the data folder: the last drive, and one best run for each series level.
 * keepDrive() writes the last drive first, then decides whether the same drive also replaces the
 * level's best run, for which it reads the kept one through loadBestRun(). Failures are logged and
 * never thrown to the caller by this code's own checks, so a drive that cannot be kept does not
 * stop the game.
 */
#include "replay/replay_store.h"

#include <cstdio>
#include <string>
#include <system_error>

#include "platform/core/data_dir.h"
#include "platform/core/log.h"
#include "replay/recording_file.h"
#include "state/level_records.h"

namespace replay {

namespace {

std::filesystem::path folder() { return eng::dataDir() / "replays"; }

/// Puts a bad file aside as NAME.damaged, over an older copy: the folder stays bounded.
std::string keepAside(const std::filesystem::path& file) {
    // With an error_code, rename() reports failure by value instead of throwing, so the reason can
    // go into the log line.
    std::error_code ec;
    const std::filesystem::path aside = file.string() + ".damaged";
    std::filesystem::rename(file, aside, ec);
    return ec ? "it could not be moved (" + ec.message() + ")" : "it was kept as " + aside.string();
}

bool write(const std::filesystem::path& file, const Recording& r, const char* what) {
    std::string error;
    if (writeRecording(file, r, &error)) return true;
    // The same error several times in a row is logged once, whichever of the files it concerned.
    static std::string lastError;
    if (error != lastError) eng::logError(std::string("The ") + what + " could not be kept (" + error + ")");
    lastError = error;
    return false;
}

}  // namespace

std::filesystem::path lastDrivePath() { return folder() / "last.replay"; }

std::filesystem::path bestRunPath(MConstants::GAME_MODES mode, int level) {
    // An empty path stands for "no best run is kept here", and callers test for it. Level 3 of
    // LEVEL mode gives town-03.replay.
    if (mode == MConstants::GAME_MODES::FREE || level < 1 || level > MConstants::MAX_LEVELS) return {};
    char name[32];
    std::snprintf(name, sizeof name, "%s-%02d.replay", mode == MConstants::GAME_MODES::LEVEL ? "town" : "mountain",
                  level);
    return folder() / name;
}

std::optional<Recording> loadBestRun(MConstants::GAME_MODES mode, int level) {
    const std::filesystem::path file = bestRunPath(mode, level);
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // present and its failure gets logged. A file that is simply absent is passed over silently.
    if (file.empty() || !std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return std::nullopt;
    std::string why;
    int systemError = 0;
    std::optional<Recording> r = readRecording(file, &why, &systemError);
    // A sound recording of another level is treated like a damaged one: `r` is emptied while
    // systemError stays 0, so the file is moved aside below.
    if (r && (r->mode != mode || r->level != level)) {
        why = "it holds a drive of " + r->title();
        r.reset();
    }
    if (r) return r;
    if (systemError != 0) {
        // Not a bad file: it stays, and is tried again at the next level.
        eng::logWarning("The best run " + file.string() + " could not be read (" + why + ")");
    } else {
        eng::logWarning("The best run " + file.string() + " is not played: " + why + "; " + keepAside(file) + ".");
    }
    return std::nullopt;
}

void keepDrive(const Recording& drive) {
    if (eng::dataDirReadOnly()) return;
    // Comes before the checks on winning, so lost and unfinished drives are kept as the last drive
    // too.
    write(lastDrivePath(), drive, "last drive");
    const std::filesystem::path best = bestRunPath(drive.mode, drive.level);
    if (best.empty() || !drive.outcome.ended || !drive.outcome.won) return;
    // The best run is the one with the level's best time: the records say which time that is.
    if (drive.outcome.clock != progress::levelRecords().get(drive.mode, drive.level).bestTime) return;
    const std::optional<Recording> before = loadBestRun(drive.mode, drive.level);
    if (!before || betterRun(drive, *before)) write(best, drive, "best run");
}

}  // namespace replay

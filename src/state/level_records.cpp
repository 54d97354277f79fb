/*
 * Scores level ends and keeps the best time and stars of each series level in a map backed by the
 * records file. recordLevelEnd() counts the stars and passes a win to recordWin(), which merges it
 * with the record from get() and saves if anything changed. get() loads the file on first use, so
 * a merge starts from what was saved. status_.unreadable ties loading to saving: while it is set,
 * save() writes nothing and scene loads try the read again.
 */
#include "state/level_records.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"

namespace progress {

using Mode = MConstants::GAME_MODES;

int starsEarned(bool won, int cratesKept, int cratesLoaded, float seconds, float parTime) {
    if (!won) return 0;
    if (cratesKept < cratesLoaded) return 1;
    // A par time of 0 or less passes at once. With all crates kept and a par of 60, a win in 60
    // seconds earns 3 stars and one in 61 earns 2.
    return parTime <= 0.0f || seconds <= parTime ? 3 : 2;
}

namespace {

const record_file::Texts kTexts{"records file", "the records start anew", "The level records",
                                "the records there are kept"};
/// The records file is tiny (30 levels); anything much larger is not one.
constexpr std::size_t kMaxBytes = 256 * 1024;
/// A best time past a day is not a time a level was won in.
constexpr float kLongestTime = 24.0f * 3600.0f;

/// The series a mode plays and the file's name for it, or none.
const char* seriesName(Mode mode) {
    if (mode == Mode::LEVEL) return "LEVEL";
    if (mode == Mode::MOUNTAIN_LEVELS) return "MOUNTAIN_LEVELS";
    return nullptr;
}

bool inSeries(Mode mode, int level) { return seriesName(mode) && level >= 1 && level <= MConstants::MAX_LEVELS; }

/// Reads the records of `text` into `out`; the problems found, empty when it all decoded.
std::vector<std::string> decode(const std::string& text, std::map<std::pair<int, int>, LevelRecord>& out) {
    std::vector<std::string> problems;
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(text);
    } catch (const std::exception& e) {
        return {e.what()};
    }
    if (!j.is_object()) return {"it does not hold an object"};
    for (const auto& [series, levels] : j.items()) {
        // FREE marks a name that is no series, since free driving keeps no records.
        Mode mode = Mode::FREE;
        if (series == "LEVEL")
            mode = Mode::LEVEL;
        else if (series == "MOUNTAIN_LEVELS")
            mode = Mode::MOUNTAIN_LEVELS;
        if (mode == Mode::FREE || !levels.is_object()) {
            problems.push_back("'" + series + "' is no series of levels");
            continue;
        }
        for (const auto& [number, entry] : levels.items()) {
            int level = 0;
            // stoi stops at the first character that does not belong to the number: "7x" gives 7
            // with one character used of two, and the length check makes that level 0, which
            // inSeries() refuses. Text without a number throws and leaves the level at 0 too.
            try {
                size_t used = 0;
                level = std::stoi(number, &used);
                if (used != number.size()) level = 0;
            } catch (const std::exception&) {
            }
            const auto best = entry.is_object() ? entry.find("bestTime") : entry.end();
            const auto stars = entry.is_object() ? entry.find("stars") : entry.end();
            const bool good = inSeries(mode, level) && best != entry.end() && best->is_number() &&
                              stars != entry.end() && stars->is_number_integer();
            LevelRecord r;
            if (good) {
                r.bestTime = best->get<float>();
                r.stars = stars->get<int>();
            }
            // Stars and time must come together: 0 stars with 0 seconds passes, 2 stars with 0
            // seconds does not. A record that fails is reported and left out, and the reading goes
            // on with the next.
            if (!good || !std::isfinite(r.bestTime) || r.bestTime < 0.0f || r.bestTime > kLongestTime || r.stars < 0 ||
                r.stars > 3 || (r.stars > 0) != (r.bestTime > 0.0f)) {
                problems.push_back("the record of " + series + " " + number + " is not one");
                continue;
            }
            out[{static_cast<int>(mode), level}] = r;
        }
    }
    return problems;
}

std::string encode(const std::map<std::pair<int, int>, LevelRecord>& records) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [key, r] : records) {
        // To the millisecond: 37.881, not 37.88067626953125.
        const double seconds = std::round(static_cast<double>(r.bestTime) * 1000.0) / 1000.0;
        // Keys enter the map only after inSeries() has accepted them, in decode() or recordWin(),
        // so seriesName() is not null here.
        j[seriesName(static_cast<Mode>(key.first))][std::to_string(key.second)] = {{"bestTime", seconds},
                                                                                   {"stars", r.stars}};
    }
    return j.dump(1) + "\n";
}

std::string join(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : "; ") + p;
    return out;
}

}  // namespace

LevelRecords& levelRecords() {
    static LevelRecords records;
    return records;
}
// A fresh object has loaded_ false, so the next get() reads the file again.
TRACTOR_STATIC_RESET(LevelRecords, [] { levelRecords() = LevelRecords(); });

std::filesystem::path LevelRecords::path() const { return eng::dataDir() / "records.json"; }

void LevelRecords::loadOnce() {
    if (loaded_) return;
    loaded_ = true;
    // The callback captures nothing and finds the records through levelRecords(); it does nothing
    // unless the last read left the file unreadable.
    record_file::retryAtSceneLoads([] {
        if (levelRecords().status_.unreadable) levelRecords().load();
    });
    load();
}

void LevelRecords::load() {
    loaded_ = true;
    const std::filesystem::path file = path();
    const bool exists = record_file::fileExists(file);
    record_file::ReadReport report;
    // A failed read ends in one of two ways. With a system error other than ENOENT the file stays
    // in place for a later try; without one, report.problem is treated below like a decoding
    // problem and the file is kept aside.
    const auto text = exists ? eng::readFile(file, kMaxBytes, &report.problem, &report.systemError) : std::nullopt;
    // A name that exists but leads nowhere (a dangling link) is kept aside below like a bad file.
    if (exists && !text && report.systemError != 0 && report.systemError != ENOENT) {
        if (!status_.unreadable) records_.clear();  // a retry that fails again keeps what this run recorded
        record_file::logUnreadable(file, report, status_, kTexts);
        return;
    }
    if (status_.unreadable) eng::logInfo("The records file " + file.string() + " can be read again.");
    status_.unreadable = false;
    records_.clear();
    if (!exists) return;
    // decode() can fill records_ and still report problems: with one bad record among ten, nine
    // are kept and the file still counts as damaged.
    std::vector<std::string> problems = text ? decode(*text, records_) : std::vector<std::string>{report.problem};
    if (problems.empty()) return;
    // Nothing the player earned is deleted: the file is kept for support, and what could be read
    // of it is kept and written to a new one.
    const std::string aside = eng::keepAside(file);
    eng::log().writeForPlayer(
        eng::LogLevel::Error,
        "The records file " + file.string() + " is damaged (" + join(problems) + "); it was kept as " + aside +
            (records_.empty() ? " and the records start anew." : ", and what could be read was kept."));
    // If nothing could be read, no new file is written here; that is left to the next recorded
    // win.
    if (!records_.empty()) save();
}

LevelRecord LevelRecords::get(Mode mode, int level) {
    loadOnce();
    const auto it = records_.find({static_cast<int>(mode), level});
    return it == records_.end() ? LevelRecord{} : it->second;
}

RecordedWin LevelRecords::recordWin(Mode mode, int level, float seconds, int stars) {
    RecordedWin w;
    w.before = w.after = get(mode, level);
    if (!inSeries(mode, level) || !std::isfinite(seconds) || seconds <= 0.0f || seconds > kLongestTime) return w;
    // Time and stars are merged separately, so they may come from different wins: a record of 42
    // seconds and 2 stars, followed by a win in 45 seconds with 3, becomes 42 seconds and 3 stars
    // with newBest false. A first win sets the time, but newBest stays false because there was
    // none to beat.
    w.newBest = w.before.bestTime > 0.0f && seconds < w.before.bestTime;
    if (w.before.bestTime <= 0.0f || seconds < w.before.bestTime) w.after.bestTime = seconds;
    // At least one star goes with a recorded time, as decode() refuses a time without stars.
    w.after.stars = std::max(w.before.stars, std::clamp(stars, 1, 3));
    // A win that improves nothing does not rewrite the file.
    if (w.after == w.before) return w;
    records_[{static_cast<int>(mode), level}] = w.after;
    save();
    return w;
}

LevelResult recordLevelEnd(Mode mode, int level, bool won, float seconds, int cratesKept, int cratesLoaded,
                           float parTime) {
    LevelResult r;
    r.stars = starsEarned(won, cratesKept, cratesLoaded, seconds, parTime);
    if (!won) {
        r.record = levelRecords().get(mode, level);
        return r;
    }
    // Outside the series nothing is recorded: r.stars still holds what this win earned, while the
    // record comes back empty.
    const RecordedWin w = levelRecords().recordWin(mode, level, seconds, r.stars);
    r.record = w.after;
    r.newBest = w.newBest;
    return r;
}

void LevelRecords::save() {
    // The file may still hold good records that could not be read, and writing now would replace
    // them. The change stays in records_ for this run.
    if (status_.unreadable || eng::dataDirReadOnly()) return;  // said when it was found
    std::string error;
    const bool ok = eng::writeFileAtomic(path(), encode(records_), &error);
    record_file::logSaveResult(ok, error, status_.saveFailing, kTexts);
}

}  // namespace progress

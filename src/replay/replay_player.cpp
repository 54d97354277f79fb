/*
 * Runs a recording through the engine again and compares two recordings. start() checks the
 * recording, sets aside the player's progress, level records and settings, puts the drive's own
 * values in place and loads its scene. playFrame() then takes one frame at a time from the
 * engine's tape, and finish() stops the tape and puts back what was set aside. Running out of
 * frames does not end the replay: it stays active until finish(), which the destructor also calls.
 */
#include "replay/replay_player.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/engine.h"
#include "replay/content_fingerprint.h"
#include "replay/drive_recorder.h"
#include "state/m_constants.h"
#include "state/player_data_controller.h"

namespace replay {

namespace {

// A step is 0.02 s of game time, so 125 steps read as 2.50 s.
std::string seconds(int32_t steps) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", steps * 0.02);
    return text;
}

std::string clockText(float s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(s));
    return text;
}

std::string hashText(uint64_t h) {
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

}  // namespace

// The specific reasons are tried before the content fingerprint, so a missing level or vehicle is
// named as such instead of as a general mismatch. The level range is not checked for free drive.
std::string ReplayPlayer::cannotPlay(const Recording& r) {
    if (r.mode != MConstants::GAME_MODES::FREE && (r.level < 1 || r.level > MConstants::MAX_LEVELS))
        return "it is a drive of " + r.title() + ", a level this game does not have";
    if (r.scene != MConstants::sceneForMode(r.mode))
        return "it is a drive of " + r.title() + " in the scene '" + r.scene + "', where this game plays it in '" +
               MConstants::sceneForMode(r.mode) + "'";
    const PlayerDataController* store = PlayerDataController::Instance;
    // Without a store the count is 0, and then only the lower bound of the vehicle number is
    // checked.
    const int vehicles = store ? static_cast<int>(store->playerData.CarsList.size()) : 0;
    if (r.vehicle < 1 || (vehicles > 0 && r.vehicle > vehicles))
        return "it is driven with vehicle " + std::to_string(r.vehicle) + ", which this game does not have";
    if (r.content != contentFingerprint())
        return "it was recorded with other levels and vehicles than this game's (by tractor " + r.game +
               "), so it would not play the same";
    return "";
}

bool ReplayPlayer::start(const Recording& r, const PlayerDataSerializeable* progress, std::string* why) {
    // A replay still running must be finished before anything is saved below; otherwise its
    // borrowed progress would be saved as the player's own.
    if (active_) finish();
    std::string no = cannotPlay(r);
    DriveRecorder* recorder = DriveRecorder::instance;
    if (no.empty() && !recorder) no = "no recorder runs to watch it";
    // A refusal returns before any progress, record or setting has been touched.
    if (!no.empty()) {
        if (why) *why = no;
        return false;
    }
    rec_ = r;
    played_ = 0;
    seconds_ = 0.0;
    records_ = progress::levelRecords();
    settings_ = eng::settings();
    if (PlayerDataController* store = PlayerDataController::Instance) {
        saved_ = store->playerData;
        if (progress) store->playerData = *progress;
        // These three come from the recording even when `progress` is given, so they overrule
        // whatever it holds.
        store->playerData.CurrentSelectedVehicle = rec_.vehicle;
        store->playerData.Rank = rec_.rank;
        store->playerData.CurrentMode = rec_.savedMode;
    }
    MConstants::CurrentGameMode = rec_.mode;
    MConstants::CurrentLevelNumber = rec_.level;
    // The recorder is told before the scene loads, so it already knows of the replay when the
    // scene's objects come up.
    recorder->expectReplay(rec_);
    // Set before the load because finish() does nothing while this is false, and a failed load
    // relies on it to put everything back.
    active_ = true;
    std::string error;
    if (!eng::engine().loadSceneNow(rec_.scene, &error)) {
        finish();
        if (why) *why = "its scene did not load: " + error;
        return false;
    }
    return true;
}

bool ReplayPlayer::playFrame(bool render) {
    eng::Engine& e = eng::engine();
    float dt = 0.0f;
    // The order matters: an inactive player must not take a frame from the tape. nextFrame()
    // supplies both the input and the frame's duration.
    if (!active_ || !e.tape.nextFrame(e.input, dt)) return false;
    e.frame(dt, render);
    ++played_;
    // Counts game time: the duration is capped at maxDeltaTime, then scaled. With a cap of 0.1, a
    // 0.25 s frame at time scale 0.5 adds 0.05 s. played_ has already gone up, so played_ - 1 is
    // the frame just run.
    seconds_ += static_cast<double>(std::min(dt, e.maxDeltaTime)) * e.tape.frames[played_ - 1].timeScale;
    return true;
}

void ReplayPlayer::playToEnd() {
    while (playFrame(false)) {
    }
}

void ReplayPlayer::finish() {
    // Makes a second call harmless, so callers may finish and still leave the destructor to run.
    if (!active_) return;
    active_ = false;
    if (DriveRecorder* recorder = DriveRecorder::instance) recorder->endReplay();
    eng::engine().tape.stop();
    eng::engine().input.clear();
    // saved_ is empty when start() found no store; the progress is then left alone.
    if (PlayerDataController* store = PlayerDataController::Instance; store && saved_) store->playerData = *saved_;
    saved_.reset();
    if (records_) progress::levelRecords() = std::move(*records_);
    if (settings_) eng::settings() = std::move(*settings_);
    records_.reset();
    settings_.reset();
}

ReplayPlayer::~ReplayPlayer() { finish(); }

std::string difference(const Recording& a, const Recording& b) {
    // Compares the checkpoints both have, in driving order, so the first difference reported is
    // the earliest place where the two part. A surplus on either side is reported only after these
    // all match.
    const size_t n = std::min(a.marks.size(), b.marks.size());
    for (size_t i = 0; i < n; ++i) {
        const Mark &x = a.marks[i], &y = b.marks[i];
        const std::string which = "checkpoint " + std::to_string(i + 1) + " (" + x.checkpoint + ")";
        if (x.checkpoint != y.checkpoint)
            return "checkpoint " + std::to_string(i + 1) + " is " + x.checkpoint + " in the recording, " +
                   y.checkpoint + " in the replay";
        if (x.step != y.step || x.crates != y.crates)
            return which + " was passed at " + seconds(static_cast<int32_t>(x.step)) + " with " +
                   std::to_string(x.crates) + " crates in the recording, at " + seconds(static_cast<int32_t>(y.step)) +
                   " with " + std::to_string(y.crates) + " in the replay";
        if (x.poseHash != y.poseHash)
            return "the bodies stood otherwise at " + which + " (poses " + hashText(x.poseHash) + " recorded, " +
                   hashText(y.poseHash) + " replayed)";
    }
    if (a.marks.size() != b.marks.size())
        return std::to_string(a.marks.size()) + " checkpoints were passed in the recording, " +
               std::to_string(b.marks.size()) + " in the replay";
    const Outcome &x = a.outcome, &y = b.outcome;
    auto said = [](const Outcome& o) {
        if (!o.ended) return std::string("not ended");
        return o.won ? std::string("won") : "lost (" + o.reason + ")";
    };
    if (x.ended != y.ended || x.won != y.won || x.reason != y.reason)
        return "the drive was " + said(x) + " in the recording, " + said(y) + " in the replay";
    // The clocks are compared exactly, without a tolerance: a replay counts as the same only if
    // its floats are equal to the recorded ones.
    if (x.decidedStep != y.decidedStep || x.clock != y.clock)
        return "the drive was decided at " + seconds(x.decidedStep) + " (the clock at " + clockText(x.clock) +
               ") in the recording, at " + seconds(y.decidedStep) + " (" + clockText(y.clock) + ") in the replay";
    if (x.crates != y.crates)
        return std::to_string(x.crates) + " crates were on the trolley at the end of the recording, " +
               std::to_string(y.crates) + " in the replay";
    if (x.poseHash != y.poseHash)
        return "the bodies stood otherwise at the end (poses " + hashText(x.poseHash) + " recorded, " +
               hashText(y.poseHash) + " replayed)";
    return "";
}

}  // namespace replay

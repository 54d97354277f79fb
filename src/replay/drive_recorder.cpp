/*
 * Follows a drive from scene load to its end and fills rec_ with what happened. sceneLoading()
 * chooses between recording a new drive and watching a replay; physics steps add poses, checkpoint
 * signals add marks, and finish() settles the outcome once. Both modes write through the same
 * code, which is what makes a replay comparable with its recording. The input itself lives on the
 * engine's shared tape, so starting, stopping and clearing that tape must stay in step with
 * state_.
 */
#include "replay/drive_recorder.h"

#include "level/check_point.h"
#include "level/drive_info_panel.h"
#include "level/level_outcome.h"
#include "level/timer.h"
#include "level/vehicle_scene_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/os/app_version.h"
#include "platform/physics/pose_hash.h"
#include "platform/vehicle/trailer.h"
#include "replay/content_fingerprint.h"
#include "replay/ghost_car.h"
#include "replay/replay_store.h"
#include "state/m_constants.h"
#include "state/player_data_controller.h"

namespace replay {

DriveRecorder* DriveRecorder::instance = nullptr;

void DriveRecorder::reflect(eng::Reflect<DriveRecorder>& r) { r.field("keepFiles", &DriveRecorder::keepFiles); }
TRACTOR_REGISTER(DriveRecorder);

namespace {

/// The tape's contents, moved out of the engine's (or copied).
void takeTape(eng::InputTape& from, eng::InputTape& to, bool move) {
    // finish() moves, because the engine's tape is cleared right after; a pending replay and
    // snapshot() copy, because their source is still needed.
    if (move) {
        to.frames = std::move(from.frames);
        to.events = std::move(from.events);
        to.answers = std::move(from.answers);
        to.steps = std::move(from.steps);
    } else {
        to.frames = from.frames;
        to.events = from.events;
        to.answers = from.answers;
        to.steps = from.steps;
    }
}

VehiclePose vehiclePose() {
    VehiclePose p;
    const VehicleSceneManager* vsm = VehicleSceneManager::instance;
    // Without a vehicle an empty pose is returned, so the list still gains one entry per step and
    // an index keeps meaning a step count.
    if (!vsm || !vsm->newVehicle) return p;
    p.vehicle = Pose::of(vsm->newVehicle->transform.position(), vsm->newVehicle->transform.rotation());
    if (const eng::Trailer* t = vsm->newVehicle->getInChildren<eng::Trailer>())
        p.trolley = Pose::of(t->transform().position(), t->transform().rotation());
    return p;
}

int cratesOnTrolley() { return DriveInfoPanel::cratesLeft(); }

}  // namespace

void DriveRecorder::onCreate() {
    instance = this;
    // Once per process: the engine's hooks outlive any one recorder (a test's engine reset).
    static const bool hooked = [] {
        // The hooks look up instance at each call instead of capturing this, so they do nothing
        // while no recorder exists and serve a later one.
        eng::engine().hooks.sceneLoading.push_back([] {
            if (instance) instance->sceneLoading();
        });
        eng::engine().hooks.sceneUnloading.push_back([](eng::Scene&) {
            if (instance) instance->sceneUnloading();
        });
        return true;
    }();
    (void)hooked;
}

void DriveRecorder::onEnable() {
    passed_ = CheckPoint::passed.subscribe([this](CheckPoint& c) { passed(c); });
}

void DriveRecorder::onDisable() { passed_.reset(); }

void DriveRecorder::onDestroy() {
    if (instance != this) return;
    instance = nullptr;
    if (state_ == State::Recording) eng::engine().tape.stop();
}

// Only the address is kept, so the recording must stay alive and in place until the next scene
// load has copied from it.
void DriveRecorder::expectReplay(const Recording& r) { pendingReplay_ = &r; }

void DriveRecorder::sceneLoading() {
    eng::InputTape& tape = eng::engine().tape;
    steps_ = 0;
    decidedBefore_ = false;
    if (pendingReplay_) {
        const Recording& r = *pendingReplay_;
        pendingReplay_ = nullptr;
        eng::Random::restore(r.random);
        // The const_cast only satisfies the parameter type: with move false the recording is read
        // and never changed.
        takeTape(const_cast<eng::InputTape&>(r.tape), tape, false);
        tape.play();
        // Takes over what identifies the drive but leaves poses, marks and outcome empty, for the
        // watching to fill in.
        rec_ = Recording();
        rec_.game = r.game;
        rec_.content = r.content;
        rec_.scene = r.scene;
        rec_.mode = r.mode;
        rec_.level = r.level;
        rec_.vehicle = r.vehicle;
        rec_.rank = r.rank;
        rec_.savedMode = r.savedMode;
        rec_.random = r.random;
        // Skips the first-frame check in afterFrame(), which would otherwise look for a vehicle
        // and spawn a ghost.
        checked_ = true;
        state_ = State::Watching;
        return;
    }
    if (tape.playing()) {
        // The replayed drive left its scene: the replay is over, and the next scene is no drive.
        tape.stop();
        state_ = State::Idle;
        return;
    }
    rec_ = Recording();
    rec_.game = eng::applicationVersionText();
    rec_.content = contentFingerprint();
    // Taken at the load, the same point at which a replay restores it, so both draw the same
    // random numbers from there on.
    rec_.random = eng::Random::position();
    progressAtLoad_.reset();
    if (const PlayerDataController* store = PlayerDataController::Instance) {
        const PlayerDataSerializeable& p = store->playerData;
        rec_.vehicle = p.CurrentSelectedVehicle;
        rec_.rank = p.Rank;
        rec_.savedMode = p.CurrentMode;
        // A copy, since the store's progress can change during the drive.
        progressAtLoad_ = p;
    }
    tape.record();
    checked_ = false;
    state_ = State::Recording;
}

void DriveRecorder::sceneUnloading() {
    // A drive that already ended at the level-end screen is in state Done and is not finished a
    // second time here.
    if (state_ == State::Recording || state_ == State::Watching) finish(false);
}

void DriveRecorder::passed(CheckPoint& checkpoint) {
    if ((state_ != State::Recording && state_ != State::Watching) || rec_.startStep < 0) return;
    // Steps count from START: with START at step 100, a checkpoint passed at step 130 is marked
    // 30.
    rec_.marks.push_back({steps_ - static_cast<uint32_t>(rec_.startStep), checkpoint.object().path(), cratesOnTrolley(),
                          eng::bodyPoseHash()});
}

void DriveRecorder::observeOutcome() {
    const bool decided = LevelOutcome::current().decided;
    // A revive takes a loss back: the decision that counts is the last one.
    if (decided && !decidedBefore_ && rec_.startStep >= 0)
        rec_.outcome.decidedStep = static_cast<int32_t>(steps_) - rec_.startStep;
    decidedBefore_ = decided;
}

void DriveRecorder::onPhysicsStep() {
    if (state_ != State::Recording && state_ != State::Watching) return;
    // Set before steps_ is raised, so pose 0 is where the vehicle stood at START and pose n is
    // where it stood n steps later.
    if (rec_.startStep < 0 && MConstants::isGameStarted) rec_.startStep = static_cast<int32_t>(steps_);
    // The pose before this step's simulation: the one after the step before.
    if (rec_.startStep >= 0) rec_.poses.push_back(vehiclePose());
    observeOutcome();
    ++steps_;
}

void DriveRecorder::afterFrame() {
    if (state_ == State::Recording && !checked_) {
        checked_ = true;
        const VehicleSceneManager* vsm = VehicleSceneManager::instance;
        // This waits for the first frame because at the load hook the new scene's vehicle cannot
        // be looked at yet.
        if (!vsm || !vsm->newVehicle) {  // the menu, a test scene: no drive
            eng::engine().tape.clear();
            state_ = State::Idle;
            return;
        }
        rec_.scene = eng::engine().activeScene() ? eng::engine().activeScene()->name() : "";
        rec_.mode = MConstants::CurrentGameMode;
        rec_.level = MConstants::CurrentLevelNumber;
        // Comes after mode and level are filled in, since they select which best run the ghost
        // drives.
        GhostCar::spawn(rec_.mode, rec_.level);
    }
    if (state_ != State::Recording && state_ != State::Watching) return;
    // Looked at here as well as in the physics step, so a decision made between steps is seen
    // before the drive may be finished below.
    observeOutcome();
    if (LevelOutcome::current().ended) {
        finish(true);
        return;
    }
    if (state_ == State::Recording && eng::engine().tape.frames.size() >= kMaxFrames) {
        eng::logWarning("This drive is longer than a recording holds (" + std::to_string(kMaxFrames) +
                        " frames); it is not kept.");
        // Going idle stops further poses and marks and keeps finish() from running, so lastDrive()
        // still gives the drive before this one.
        eng::engine().tape.clear();
        state_ = State::Idle;
    }
}

void DriveRecorder::finish(bool ended) {
    const LevelOutcome o = LevelOutcome::current();
    Outcome& out = rec_.outcome;
    out.ended = ended;
    out.won = o.won;
    out.reason = o.decided ? o.reason : "";
    // A loss that was taken back may have left its step behind; -1 says that nothing was decided.
    if (!o.decided) out.decidedStep = -1;
    out.crates = cratesOnTrolley();
    out.clock = Timer::Instance ? Timer::Instance->levelTime() : 0.0f;
    out.poseHash = eng::bodyPoseHash();
    eng::InputTape& tape = eng::engine().tape;
    // A watched replay stays in rec_, where replayed() finds it; it never becomes the last drive
    // and is not written to disk.
    if (state_ == State::Watching) {
        tape.stop();
        state_ = State::Done;
        return;
    }
    tape.stop();
    takeTape(tape, rec_.tape, true);
    tape.clear();
    last_ = std::move(rec_);
    rec_ = Recording();
    // Replaced together with last_, so the progress always belongs to the drive it is handed out
    // with.
    lastProgress_ = std::move(progressAtLoad_);
    state_ = State::Done;
    // Uses last_, because rec_ has been reset by now.
    if (keepFiles) keepDrive(*last_);
}

void DriveRecorder::endReplay() {
    if (state_ == State::Watching) finish(false);
}

Recording DriveRecorder::snapshot() const {
    Recording r = rec_;
    // Copies the tape so that the recording carries on undisturbed; the outcome is filled in on
    // the copy alone.
    takeTape(eng::engine().tape, r.tape, false);
    const LevelOutcome o = LevelOutcome::current();
    r.outcome.ended = false;
    r.outcome.won = o.won;
    r.outcome.reason = o.decided ? o.reason : "";
    if (!o.decided) r.outcome.decidedStep = -1;
    r.outcome.crates = cratesOnTrolley();
    r.outcome.clock = Timer::Instance ? Timer::Instance->levelTime() : 0.0f;
    r.outcome.poseHash = eng::bodyPoseHash();
    return r;
}

}  // namespace replay

// DriveRecorder: records every drive (a persistent object, made once at start-up). At each load of
// a scene it starts a recording on the engine's input tape; a scene without a player vehicle is
// no drive and is dropped after its first frame. From START it keeps the vehicle's and trolley's
// pose at each physics step and every checkpoint passed; the drive ends at the level-end screen,
// or when its scene is left. A finished drive is kept in memory and written to the data folder as
// the last drive and, when it beats the level's best run, as that (replay_store.h).
//
// While a replay plays it records nothing: it watches the replay the same way (what the replay
// did, to be compared with the recording).
//
// A drive longer than a recording may hold (kMaxFrames) is not kept.
#pragma once

#include <optional>

#include "platform/core/component.h"
#include "platform/core/signal.h"
#include "replay/recording.h"
#include "state/player_data_serializeable.h"

class CheckPoint;

namespace replay {

class DriveRecorder : public eng::Component {
    TRACTOR_COMPONENT(DriveRecorder)
public:
    static DriveRecorder* instance;
    /// Frames a recording holds at most: half an hour at 60 frames a second.
    static constexpr size_t kMaxFrames = 108000;

    /// Writes each finished drive to the data folder (last drive, best runs).
    bool keepFiles = true;

    /// The drive being recorded (its tape so far), or none.
    const Recording* inProgress() const { return state_ == State::Recording ? &rec_ : nullptr; }
    /// The last drive finished in this run, or none.
    const Recording* lastDrive() const { return last_ ? &*last_ : nullptr; }
    /// The progress as it stood when the last finished drive's scene loaded (its replay starts
    /// from there, so its level end settles as the drive's did).
    const PlayerDataSerializeable* progressAtLastDrive() const { return lastProgress_ ? &*lastProgress_ : nullptr; }
    /// The drive in progress as far as it has come, with its outcome so far and the poses now.
    Recording snapshot() const;

    /// The next scene load plays `r` (ReplayPlayer): the random source goes where it stood at
    /// the recording's load and the tape plays from there.
    void expectReplay(const Recording& r);
    /// While or after a replay: what it did, watched as a drive is recorded.
    const Recording& replayed() const { return rec_; }
    /// Ends the watching of a replay (ReplayPlayer, after its last frame): the outcome so far.
    void endReplay();

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void onPhysicsStep() override;
    void afterFrame() override;

private:
    enum class State { Idle, Recording, Watching, Done };
    void sceneLoading();
    void sceneUnloading();
    void passed(CheckPoint& checkpoint);
    void observeOutcome();
    void finish(bool ended);

    State state_ = State::Idle;
    Recording rec_;
    bool checked_ = false;        // the first frame showed the scene to be a drive
    bool decidedBefore_ = false;  // the outcome was decided at the last look
    uint32_t steps_ = 0;          // physics steps since the load
    std::optional<Recording> last_;
    std::optional<PlayerDataSerializeable> progressAtLoad_, lastProgress_;
    const Recording* pendingReplay_ = nullptr;
    eng::Subscription passed_;
};

}  // namespace replay

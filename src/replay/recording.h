// Recording: one drive as it can be played again (a level or free drive, from the scene's load to
// the level-end screen or until the scene was left) and as it went.
//
// What plays it again: the scene, mode, level, vehicle and the progress values a level reads (the
// rank sets the laps, the saved mode switches the racers), the random source's position at the
// load, and the engine's input tape (every frame's duration and time scale, keys, what the UI and
// the ads did, the driving inputs of each physics step). What it shows: the vehicle's and the
// trolley's pose at each physics step from START (the ghost), each checkpoint passed with the
// crates on the trolley and a hash of every body's pose then, and the outcome. A replay that
// reproduces those is the same drive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/input_tape.h"
#include "platform/core/math.h"
#include "platform/core/random.h"
#include "state/m_constants.h"

namespace replay {

/// A pose as recorded: millimetres and quaternion components in 1/32767.
struct Pose {
    int32_t x = 0, y = 0, z = 0;
    int16_t qx = 0, qy = 0, qz = 0, qw = 32767;
    bool operator==(const Pose&) const = default;

    static Pose of(eng::vec3 position, eng::quat rotation);
    eng::vec3 position() const;
    eng::quat rotation() const;
};

/// The vehicle and its trolley after a physics step.
struct VehiclePose {
    Pose vehicle;
    std::optional<Pose> trolley;
    bool operator==(const VehiclePose&) const = default;
};

/// A checkpoint passed.
struct Mark {
    uint32_t step = 0;       ///< physics steps from START
    std::string checkpoint;  ///< the checkpoint object's path in the scene
    int crates = 0;          ///< on the trolley then
    uint64_t poseHash = 0;   ///< of every body then
    bool operator==(const Mark&) const = default;
};

/// How the drive ended.
struct Outcome {
    bool ended = false;  ///< reached the level-end screen (else the scene was left first)
    bool won = false;
    std::string reason;        ///< the failure text of a loss
    int32_t decidedStep = -1;  ///< physics steps from START to the finish or the loss; -1: neither
    float clock = 0.0f;        ///< the level clock's time at the end (Timer::levelTime), as shown
    int crates = 0;            ///< on the trolley at the end
    uint64_t poseHash = 0;     ///< of every body at the end
    bool operator==(const Outcome&) const = default;
};

struct Recording {
    /// Version of the file format; a file of another version is refused.
    static constexpr uint32_t kFormatVersion = 1;
    /// The game that recorded it ("1.0.0 (commit)") and its content's fingerprint: a recording
    /// made with other levels or vehicles would play out otherwise.
    std::string game;
    uint64_t content = 0;

    std::string scene;
    MConstants::GAME_MODES mode = MConstants::GAME_MODES::LEVEL;
    int level = 1;
    int vehicle = 1;    ///< CurrentSelectedVehicle
    int rank = 1;       ///< sets the laps of a lap race
    int savedMode = 1;  ///< the saved CurrentMode: 1 switches the racers off
    eng::Random::Position random;

    eng::InputTape tape;  ///< its frames, events, answers and step inputs (its mode is not kept)
    /// Physics steps from the load to START (the frame's steps before it count); -1: never started.
    int32_t startStep = -1;
    std::vector<VehiclePose> poses;  ///< after each physics step from START
    std::vector<Mark> marks;
    Outcome outcome;

    /// "town level 3", "mountain level 12", "free drive".
    std::string title() const;
};

/// Whether `run` is a better run of its level than `than` (the best run of a level is kept for
/// its ghost): the faster win by the level clock, the rule of the level records' best time.
bool betterRun(const Recording& run, const Recording& than);

}  // namespace replay

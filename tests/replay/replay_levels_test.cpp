// Drives recorded and played again in the authored levels. Each case is a CTest test of its own
// (a process of its own), and each plays whole levels:
//   TimedDrive  town level 5 (timed) driven to its finish, START pressed on the mission panel,
//               the camera switched and the level paused on the way; then driven again into a
//               spill; another level between them. Each is written to a file, read back and played
//               again: outcome, time, crates and every body's pose at each checkpoint and at the
//               end are the recording's, also after other levels were played in the process.
//   Ghost       the best run comes back as a ghost whose pose is the run's recorded pose at every
//               step, and the gap at each checkpoint is the difference of the two drives' times.
//   Viewer      WATCH REPLAY plays the drive in the viewer, skips back, and leaving returns to the
//               same level-end screen, with nothing paid twice, marked or saved meanwhile.
//   MountainSize a six-minute mountain drive on the keyboard, with a window's uneven frames,
//               stays within a few kilobytes a minute.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "level/drive_info_panel.h"
#include "level/e2e_fixture.h"
#include "level/first_play_hint.h"
#include "platform/core/files.h"
#include "platform/core/settings.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/autopilot.h"
#include "platform/vehicle/follow_camera.h"
#include "replay/drive_recorder.h"
#include "replay/ghost_car.h"
#include "replay/recording_file.h"
#include "replay/replay_player.h"
#include "replay/replay_store.h"
#include "replay/replay_viewer.h"
#include "replay/watch_replay.h"
#include "state/level_records.h"
#include "state/player_data_controller.h"

namespace {

using replay::Recording;
constexpr auto kTown = MConstants::GAME_MODES::LEVEL;
constexpr auto kMountain = MConstants::GAME_MODES::MOUNTAIN_LEVELS;
const char* const kTownScene = "Offroad_City_Env_Final";
const char* const kMountainScene = "Summer_5_day";

class ReplayE2E : public LevelE2E {
protected:
    void SetUp() override {
        LevelE2E::SetUp();
        eng::Engine& e = eng::engine();
        e.persistentScene().createObject("Store")->add<PlayerDataController>();
        recorder_ = e.persistentScene().createObject("Replays")->add<replay::DriveRecorder>();
    }

    /// A press and release of `button` on the screen, as the player's finger makes it.
    void click(const eng::SceneObject& button) {
        eng::Engine& e = eng::engine();
        const eng::vec2 at = button.get<eng::UIRect>()->screenRect().center();
        e.input.setTouches({{0, at, {0, 0}, eng::TouchPhase::Began}});
        e.frame(e.fixedFrameTime());
        e.input.setTouches({{0, at, {0, 0}, eng::TouchPhase::Ended}});
        e.frame(e.fixedFrameTime());
        e.input.setTouches({});
    }

    /// A key down for one frame, as the window passes it on.
    static void tap(eng::Key k) {
        eng::Engine& e = eng::engine();
        e.input.setKey(k, true);
        e.frame(e.fixedFrameTime());
        e.input.setKey(k, false);
        e.frame(e.fixedFrameTime());
    }

    /// Loads a level and presses START on its mission panel.
    void begin(const char* scene, int level, MConstants::GAME_MODES mode) {
        load(scene, level, mode);
        if (HasFatalFailure()) return;
        ReadyToGO* start = eng::findObjectOfType<ReadyToGO>();
        ASSERT_NE(start, nullptr);
        const eng::Button* button = start->MissionInfo ? start->MissionInfo->getInChildren<eng::Button>() : nullptr;
        ASSERT_NE(button, nullptr);
        click(button->object());
        ASSERT_TRUE(MConstants::isGameStarted) << "START on the mission panel did not start the level";
    }

    /// Drives with the autopilot at `kmh` until the level-end screen shows (at most `cap` s).
    void driveToEnd(float kmh, double cap = 200.0) {
        eng::Engine& e = eng::engine();
        eng::Autopilot::engage(kmh);
        cruise_ = kmh;
        const double until = e.time + cap;
        while (e.time < until && !LevelOutcome::current().ended) {
            guideAutopilot(cruise_);
            e.frame(e.fixedFrameTime());
        }
        eng::Autopilot::disengage();
    }

    /// The recorder's last drive through a file: written, read back.
    Recording throughFile(const std::string& name) {
        const std::filesystem::path file = dataDir_ / name;
        std::string error;
        EXPECT_TRUE(recorder_->lastDrive()) << "no drive was recorded";
        if (!recorder_->lastDrive()) return {};
        EXPECT_TRUE(replay::writeRecording(file, *recorder_->lastDrive(), &error)) << error;
        std::optional<Recording> r = replay::readRecording(file, &error);
        EXPECT_TRUE(r) << error;
        return r ? std::move(*r) : Recording();
    }

    /// Plays `r` to its end; what the replay did.
    Recording replayed(const Recording& r) {
        replay::ReplayPlayer player;
        std::string why;
        EXPECT_TRUE(player.start(r, nullptr, &why)) << why;
        player.playToEnd();
        player.finish();
        return recorder_->replayed();
    }

    replay::DriveRecorder* recorder_ = nullptr;
};

TEST_F(ReplayE2E, TimedDrive) {
    eng::Random::seed(7);
    // The timed level to its finish: the camera switched (C) and the level paused (Escape) on the
    // way, so the tape carries keys, the UI and the pause screen's slow motion.
    begin(kTownScene, 5, kTown);
    ASSERT_FALSE(HasFatalFailure());
    driveToEnd(25.0f, 8.0);
    tap(eng::Key::C);
    tap(eng::Key::Escape);
    for (int i = 0; i < 15; ++i) eng::engine().frame(eng::engine().fixedFrameTime());  // paused: slow motion
    tap(eng::Key::Escape);
    driveToEnd(25.0f);
    ASSERT_TRUE(LevelOutcome::current().ended);
    ASSERT_TRUE(MConstants::isPlayerWin);
    const Recording win = throughFile("win.replay");
    EXPECT_TRUE(win.outcome.won);
    EXPECT_GE(win.marks.size(), 8u) << "the level's checkpoints";
    EXPECT_TRUE(std::any_of(win.tape.frames.begin(), win.tape.frames.end(), [](const eng::TapeFrame& f) {
        return f.timeScale < 1.0f;
    })) << "the pause screen's slow motion is taped";

    // Another level in between.
    begin(kMountainScene, 1, kMountain);
    ASSERT_FALSE(HasFatalFailure());
    driveToEnd(25.0f, 10.0);

    // The same level again, thrown into a spill: fast, then hard left with the handbrake.
    eng::Random::seed(8);
    begin(kTownScene, 5, kTown);
    ASSERT_FALSE(HasFatalFailure());
    driveToEnd(40.0f, 8.0);
    eng::Engine& e = eng::engine();
    e.input.setKey(eng::Key::W, true);
    e.input.setKey(eng::Key::A, true);
    e.advance(2.0);
    e.input.setKey(eng::Key::Space, true);
    e.advance(3.0);
    e.input.clear();
    driveToEnd(25.0f, 20.0);
    ASSERT_TRUE(LevelOutcome::current().ended);
    const Recording spill = throughFile("spill.replay");
    EXPECT_FALSE(spill.outcome.won);
    EXPECT_LT(spill.outcome.crates, DriveInfoPanel::cratesLoaded()) << "no crate fell";

    // Played again, after all that, and after each other.
    for (const Recording* r : {&win, &spill, &win}) {
        const Recording again = replayed(*r);
        EXPECT_EQ(replay::difference(*r, again), "") << r->title() << (r->outcome.won ? " won" : " spilled");
        EXPECT_EQ(again.outcome, r->outcome);
        EXPECT_EQ(again.marks, r->marks);
    }
}

TEST_F(ReplayE2E, Ghost) {
    // The best run: its live poses after every step, to compare with what it recorded.
    begin(kTownScene, 2, kTown);
    ASSERT_FALSE(HasFatalFailure());
    eng::Engine& e = eng::engine();
    // After each frame, the vehicle's pose and the steps driven since START.
    struct Seen {
        size_t steps;
        eng::vec3 position;
        eng::quat rotation;
    };
    std::vector<Seen> live;
    eng::Autopilot::engage(25.0f);
    while (!LevelOutcome::current().ended && e.time < 200.0) {
        guideAutopilot(25.0f);
        e.frame(0.02f);  // one physics step a frame
        const eng::SceneObject* v = VehicleSceneManager::instance->newVehicle;
        if (const Recording* now = recorder_->inProgress())
            live.push_back({now->poses.size(), v->transform.position(), v->transform.rotation()});
    }
    eng::Autopilot::disengage();
    ASSERT_TRUE(MConstants::isPlayerWin);
    const std::optional<Recording> best = replay::loadBestRun(kTown, 2);
    ASSERT_TRUE(best) << "the win was not kept as the level's best run";
    EXPECT_EQ(best->outcome.clock, progress::levelRecords().get(kTown, 2).bestTime);
    // Its poses are the live ones to a millimetre and a ten-thousandth: poses[n] is the pose
    // after n steps from START.
    size_t compared = 0;
    for (const Seen& s : live) {
        if (s.steps >= best->poses.size()) continue;
        const replay::Pose& p = best->poses[s.steps].vehicle;
        ASSERT_LT(glm::length(p.position() - s.position), 0.001f) << "step " << s.steps;
        ASSERT_GT(std::abs(glm::dot(p.rotation(), s.rotation)), 0.9999f) << "step " << s.steps;
        ++compared;
    }
    EXPECT_GT(compared, 2000u);

    // Driven again, slower: the ghost shows the recorded pose at every step.
    begin(kTownScene, 2, kTown);
    ASSERT_FALSE(HasFatalFailure());
    const replay::GhostCar* ghost = eng::findObjectOfType<replay::GhostCar>();
    ASSERT_NE(ghost, nullptr) << "no ghost on a level with a best run";
    EXPECT_EQ(ghost->object().get<eng::Rigidbody>(), nullptr);
    eng::Autopilot::engage(21.0f);
    std::vector<std::string> gaps;
    size_t shownMarks = 0;
    while (!LevelOutcome::current().ended && e.time < 200.0) {
        guideAutopilot(21.0f);
        e.frame(0.02f);
        const Recording* now = recorder_->inProgress();
        if (!now) break;  // the level-end screen
        const size_t n = std::min(now->poses.size(), ghost->run.poses.size() - 1);
        ASSERT_EQ(ghost->shownPose(), n);
        const replay::Pose& p = ghost->run.poses[n].vehicle;
        ASSERT_EQ(ghost->transform().position(), p.position()) << "step " << n;
        ASSERT_EQ(ghost->transform().rotation(), p.rotation()) << "step " << n;
        if (now->marks.size() > shownMarks) {
            shownMarks = now->marks.size();
            const replay::Mark& mine = now->marks.back();
            const replay::Mark& its = ghost->run.marks[shownMarks - 1];
            ASSERT_EQ(mine.checkpoint, its.checkpoint);
            EXPECT_NEAR(ghost->lastGap(), (double(mine.step) - double(its.step)) * 0.02, 1e-4);
            EXPECT_TRUE(ghost->gapPanel && ghost->gapPanel->activeSelf());
            gaps.push_back(ghost->gapLabel ? ghost->gapLabel->text : "");
        }
    }
    eng::Autopilot::disengage();
    ASSERT_EQ(gaps.size(), best->marks.size());
    EXPECT_EQ(gaps.back()[0], '+') << "the slower drive is behind at the finish: " << gaps.back();

    // With ghosts switched off in the settings there is none.
    replay::GhostCar::show(false);
    load(kTownScene, 2, kTown);
    EXPECT_EQ(eng::findObjectOfType<replay::GhostCar>(), nullptr);
    EXPECT_EQ(eng::settings().getInt(replay::GhostCar::kSettingKey, 1), 0);
    replay::GhostCar::show(true);
    EXPECT_EQ(replay::GhostCar::gapText(1.34), "+1.3 s");
    EXPECT_EQ(replay::GhostCar::gapText(-0.76), "-0.8 s");
}

TEST_F(ReplayE2E, Viewer) {
    begin(kTownScene, 1, kTown);
    ASSERT_FALSE(HasFatalFailure());
    driveToEnd(25.0f);
    ASSERT_TRUE(LevelOutcome::current().ended);
    PlayerDataController& store = *PlayerDataController::Instance;
    const PlayerDataSerializeable before = store.playerData;
    const std::string saved = eng::readFile(store.path()).value_or("");
    const Recording drive = *recorder_->lastDrive();
    // The win marked level 1's hints as done in the settings store; taken back here, the replay's
    // win must not mark them again.
    ASSERT_TRUE(eng::settings().hasKey(FirstPlayHint::kTownKey));
    eng::settings().deleteKey(FirstPlayHint::kTownKey);

    // WATCH REPLAY, as the level-end screen's button calls it.
    replay::WatchReplay* button = eng::findObjectOfType<replay::WatchReplay>();
    ASSERT_NE(button, nullptr);
    eng::engine().frame(eng::engine().fixedFrameTime());
    ASSERT_TRUE(button->button && button->button->activeSelf()) << "WATCH REPLAY is not shown";
    button->Watch();
    replay::ReplayViewer* viewer = replay::ReplayViewer::active();
    ASSERT_NE(viewer, nullptr);
    const float picture = 1.0f / 60.0f;
    for (int i = 0; i < 120; ++i) viewer->displayFrame(picture);
    EXPECT_NEAR(viewer->player().seconds(), 2.0, 0.1) << "a second of pictures plays a second at 1x";
    viewer->Faster();
    viewer->Faster();
    EXPECT_EQ(viewer->speed(), 4.0f);
    for (int i = 0; i < 60; ++i) viewer->displayFrame(picture);
    EXPECT_NEAR(viewer->player().seconds(), 6.0, 0.2);
    viewer->TogglePause();
    for (int i = 0; i < 30; ++i) viewer->displayFrame(picture);
    EXPECT_NEAR(viewer->player().seconds(), 6.0, 0.2) << "paused";
    viewer->setCamera(replay::ReplayViewer::Camera::Cinematic);
    viewer->Seek(0.5f);
    viewer->displayFrame(picture);
    const double half = viewer->player().seconds();
    viewer->Seek(0.1f);  // back: played again from the load
    viewer->displayFrame(picture);
    EXPECT_LT(viewer->player().seconds(), half);
    EXPECT_TRUE(eng::FollowCamera::find()->viewLocked) << "the viewer holds the camera";
    EXPECT_EQ(store.playerData, *recorder_->progressAtLastDrive()) << "the replay starts from the drive's progress";

    viewer->Leave();
    viewer->displayFrame(picture);
    EXPECT_EQ(replay::ReplayViewer::active(), nullptr);
    EXPECT_TRUE(LevelOutcome::current().ended) << "leaving returns to the level-end screen";
    EXPECT_EQ(recorder_->replayed().outcome, drive.outcome) << replay::difference(drive, recorder_->replayed());
    EXPECT_EQ(store.playerData, before) << "the replay paid or changed nothing the player keeps";
    EXPECT_EQ(eng::readFile(store.path()).value_or(""), saved) << "the save was written during the replay";
    EXPECT_FALSE(eng::settings().hasKey(FirstPlayHint::kTownKey)) << "the replay's win marked the hints done";
    eng::engine().frame(eng::engine().fixedFrameTime());
    EXPECT_TRUE(button = eng::findObjectOfType<replay::WatchReplay>());
    EXPECT_TRUE(button->button->activeSelf()) << "WATCH REPLAY is there again";
}

TEST_F(ReplayE2E, MountainSize) {
    // Mountain level 15 on the keyboard until its six minutes run out (steering keys build up and
    // spring back, the gas goes on and off), at a window's 30 frames a second with a few
    // microseconds of jitter.
    begin(kMountainScene, 15, kMountain);
    ASSERT_FALSE(HasFatalFailure());
    eng::Engine& e = eng::engine();
    std::mt19937 jitter(5);
    // A player's thumbs: a key goes down past a threshold and up again near the middle, and stays
    // as it is for a quarter of a second at least.
    struct Thumb {
        eng::Key key;
        bool down = false;
        double since = -1.0;
        void want(bool on, double now) {
            if (on == down || now - since < 0.25) return;
            down = on;
            since = now;
            eng::engine().input.setKey(key, on);
        }
    } left{eng::Key::Left}, right{eng::Key::Right}, gas{eng::Key::Up}, brake{eng::Key::Down};
    double driven = 0.0;
    while (driven < 360.0 && !LevelOutcome::current().ended) {
        guideAutopilot(16.0f);
        const eng::DrivingInput want =
            eng::Autopilot::drive(*VehicleSceneManager::instance->newVehicle->get<eng::VehicleController>());
        left.want(want.steer < (left.down ? -0.02f : -0.1f), driven);
        right.want(want.steer > (right.down ? 0.02f : 0.1f), driven);
        gas.want(want.gas > 0.5f, driven);
        brake.want(want.brake > 0.5f, driven);
        const float dt = static_cast<float>((33333 + static_cast<int>(jitter() % 41) - 20) / 1e6);
        e.frame(dt);
        driven += dt;
    }
    e.input.clear();
    ASSERT_GE(driven, 355.0) << "the drive ended after " << driven << " s: " << LevelOutcome::current().reason;
    const Recording drive = recorder_->lastDrive() ? *recorder_->lastDrive() : recorder_->snapshot();
    Recording inputsOnly = drive;
    inputsOnly.poses.clear();
    const size_t all = replay::encode(drive).size(), inputs = replay::encode(inputsOnly).size();
    const double minutes = driven / 60.0;
    std::printf("%.1f min: %zu bytes in all (%.0f a minute), %zu of them inputs and frames (%.0f a minute)\n", minutes,
                all, all / minutes, inputs, inputs / minutes);
    EXPECT_LT(inputs / minutes, 4000.0) << "inputs and frames take a few KB a minute";
    EXPECT_LT(all / minutes, 40000.0) << "with the poses of the vehicle and the trolley at every step";
}

}  // namespace

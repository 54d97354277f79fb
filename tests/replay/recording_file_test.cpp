// The recording file: a recording reads back as it was written, to the bit; and a file that is no
// recording of this game, is damaged, truncated, of a newer format, of a level the game does not
// have or made with other content is refused with one line saying which.
#include "replay/recording_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "replay/content_fingerprint.h"
#include "replay/replay_player.h"
#include "replay/replay_store.h"
#include "support/engine_fixture.h"

namespace {

/// A drive of every kind of thing a recording holds: frames timed by the window (whole
/// microseconds) and headless (1/30 s), keys and a controller, events early and late, answers,
/// driving inputs that hold, ramp, jump and take odd values, and poses with and without a trolley.
replay::Recording sample() {
    replay::Recording r;
    r.game = "1.0.0 (commit test)";
    r.content = replay::contentFingerprint();
    r.scene = "Offroad_City_Env_Final";
    r.mode = MConstants::GAME_MODES::LEVEL;
    r.level = 2;
    r.vehicle = 1;
    r.rank = 3;
    r.savedMode = 1;
    r.random = {21, 5};
    r.startStep = 12;
    for (int i = 0; i < 300; ++i) {
        eng::TapeFrame f;
        f.realSeconds = i < 100 ? static_cast<float>((33333 + (i * 37) % 90) / 1e6) : (i < 250 ? 1.0f / 30.0f : 0.0f);
        f.timeScale = i >= 120 && i < 140 ? 0.001f : 1.0f;
        f.padConnected = i > 200;
        if (i % 50 < 20) f.keys.push_back({static_cast<uint16_t>(eng::Key::Up), eng::Input::kHeld});
        if (i == 60) f.keys.push_back({static_cast<uint16_t>(eng::TapeKey::kPadButtonBase + 5), eng::Input::kDown});
        r.tape.frames.push_back(f);
    }
    r.tape.events = {{3, false, "ui", "HUD/Mission/Start", 0.0f},
                     {90, false, "ui value", "HUD/Pause/Settings/Slider", 0.375f},
                     {91, true, "ad reward", "", 1.0f}};
    r.tape.answers = {{0, "rewarded ad loaded", true}, {88, "rewarded ad loaded", false}};
    float steer = 0.0f;
    for (int i = 0; i < 500; ++i) {
        steer = i < 100 ? 0.0f : std::min(1.0f, steer + 0.06f);  // a key's steering ramp
        const float gas = i % 70 < 40 ? 1.0f : 0.0f;
        r.tape.steps.push_back({gas, i > 450 ? 0.3137f : 0.0f, i > 300 ? -steer : steer, i == 200 ? -0.0f : 0.0f,
                                i % 9 == 0 ? 1.0f : 0.0f});
    }
    for (int i = 0; i < 400; ++i) {
        replay::VehiclePose p;
        const float t = 0.02f * static_cast<float>(i);
        p.vehicle = replay::Pose::of({100.0f + 5.0f * t, 2.0f + 0.1f * std::sin(t), -40.0f + t * t},
                                     glm::angleAxis(0.3f * t, glm::vec3(0, 1, 0)));
        if (i < 350)
            p.trolley = replay::Pose::of({98.0f + 5.0f * t, 2.0f, -44.0f + t * t},
                                         glm::angleAxis(0.28f * t, glm::vec3(0, 1, 0)));
        r.poses.push_back(p);
    }
    // As many checkpoints as a long mountain level has, passed again and again.
    for (uint32_t i = 0; i < 80; ++i)
        r.marks.push_back({120 + i, "Level2/Checkpoint" + std::to_string(i % 40 + 1), 10, 0x1234567890abcdefull * i});
    r.marks.push_back({390, "Level2/Finish", 9, 0xfedcba0987654321ull});
    r.outcome = {true, true, "", 390, 56.92f, 9, 0x0badf00d0badf00dull};
    return r;
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class ReplayCodec : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::freshEngine(test_support::gameContentDir());
        dataDir_ = test_support::freshDataDir("replay_codec");
    }
    void TearDown() override { test_support::endTest(dataDir_); }
    std::filesystem::path dataDir_;
};

TEST_F(ReplayCodec, ReadsBackToTheBit) {
    const replay::Recording r = sample();
    const std::string bytes = replay::encode(r);
    std::string why;
    const std::optional<replay::Recording> back = replay::decode(bytes, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->game, r.game);
    EXPECT_EQ(back->content, r.content);
    EXPECT_EQ(back->scene, r.scene);
    EXPECT_EQ(back->level, r.level);
    EXPECT_EQ(back->rank, r.rank);
    EXPECT_EQ(back->random, r.random);
    EXPECT_EQ(back->startStep, r.startStep);
    EXPECT_EQ(back->tape.frames, r.tape.frames);
    EXPECT_EQ(back->tape.events, r.tape.events);
    EXPECT_EQ(back->tape.answers, r.tape.answers);
    ASSERT_EQ(back->tape.steps.size(), r.tape.steps.size());
    for (size_t i = 0; i < r.tape.steps.size(); ++i)
        for (size_t c = 0; c < 5; ++c)
            ASSERT_TRUE(sameBits(back->tape.steps[i][c], r.tape.steps[i][c])) << "step " << i << " channel " << c;
    EXPECT_EQ(back->poses, r.poses);
    EXPECT_EQ(back->marks, r.marks);
    EXPECT_EQ(back->outcome, r.outcome);
    // What holds still costs next to nothing: 300 frames, 500 steps and 400 poses of two bodies.
    EXPECT_LT(bytes.size(), 9000u);
}

TEST_F(ReplayCodec, RefusesWhatItCannotPlayWithOneLine) {
    const std::string good = replay::encode(sample());
    struct Case {
        const char* name;
        std::string bytes;
        const char* says;
    };
    std::string damaged = good;
    damaged[damaged.size() / 2] ^= 0x20;
    std::string future = good;
    future[8] = 2;
    std::string old = good;
    old[8] = 0;
    const Case files[] = {
        {"not a recording", "GameState of another game", "it is not a recording of this game"},
        {"truncated", good.substr(0, good.size() - 100), "it is truncated ("},
        {"cut in its preamble", good.substr(0, 12), "it is truncated ("},
        {"damaged", damaged, "it is damaged (its checksum does not match its contents)"},
        {"longer than it says", good + "x", "it is damaged (1 bytes after its end)"},
        {"of a newer format", future, "it is of format version 2, made by a newer version of the game"},
        {"of an older format", old, "it is of format version 0, which this game no longer plays"},
    };
    for (const Case& c : files) {
        std::string why;
        EXPECT_FALSE(replay::decode(c.bytes, &why)) << c.name;
        EXPECT_NE(why.find(c.says), std::string::npos) << c.name << ": " << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << c.name << ": " << why;
    }

    // Files that read but cannot be played by this game.
    struct Play {
        const char* name;
        void (*change)(replay::Recording&);
        const char* says;
    };
    const Play plays[] = {
        {"a level the game does not have", [](replay::Recording& r) { r.level = 16; },
         "it is a drive of town level 16, a level this game does not have"},
        {"a level in another scene", [](replay::Recording& r) { r.mode = MConstants::GAME_MODES::MOUNTAIN_LEVELS; },
         "in the scene 'Offroad_City_Env_Final', where this game plays it in 'Summer_5_day'"},
        {"other content", [](replay::Recording& r) { r.content ^= 1; },
         "it was recorded with other levels and vehicles than this game's (by tractor 1.0.0 (commit test))"},
        {"no vehicle", [](replay::Recording& r) { r.vehicle = 0; }, "it is driven with vehicle 0"},
    };
    for (const Play& p : plays) {
        replay::Recording r = sample();
        p.change(r);
        std::string why;
        const auto back = replay::decode(replay::encode(r), &why);
        ASSERT_TRUE(back) << p.name << ": " << why;
        const std::string no = replay::ReplayPlayer::cannotPlay(*back);
        EXPECT_NE(no.find(p.says), std::string::npos) << p.name << ": " << no;
        EXPECT_EQ(no.find('\n'), std::string::npos) << p.name;
    }
    EXPECT_EQ(replay::ReplayPlayer::cannotPlay(sample()), "");
}

TEST_F(ReplayCodec, ABestRunOfAnotherLevelIsKeptAsideAndNotShown) {
    // Town level 3's best-run file holds a drive of level 2 (a file copied over by hand).
    const std::filesystem::path file = replay::bestRunPath(MConstants::GAME_MODES::LEVEL, 3);
    std::string error;
    ASSERT_TRUE(replay::writeRecording(file, sample(), &error)) << error;
    eng::log().clearRecent();
    EXPECT_FALSE(replay::loadBestRun(MConstants::GAME_MODES::LEVEL, 3));
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".damaged"));
    EXPECT_FALSE(std::filesystem::exists(file));
    const auto lines = eng::log().recent();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("it holds a drive of town level 2"), std::string::npos) << lines.back();
    // And a damaged one the same way, replacing the older copy kept aside.
    std::string bytes = replay::encode(sample());
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(eng::writeFileAtomic(file, bytes));
    EXPECT_FALSE(replay::loadBestRun(MConstants::GAME_MODES::LEVEL, 3));
    EXPECT_EQ(std::filesystem::file_size(file.string() + ".damaged"), bytes.size());
    EXPECT_EQ(replay::bestRunPath(MConstants::GAME_MODES::FREE, 1), std::filesystem::path());
}

}  // namespace

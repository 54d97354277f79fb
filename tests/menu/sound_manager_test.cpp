// The sound manager from its authored template: the saved switches set the two mixers in
// decibels (both on when no progress store exists, as in a level started on its own), the
// vehicle package and the buttons play through its groups, and nothing points at it once it
// is gone.
#include <gtest/gtest.h>

#include <filesystem>

#include "menu/sc_game_manager.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/template_library.h"
#include "platform/ui/button.h"
#include "platform/vehicle/vehicle_audio.h"
#include "state/player_data_controller.h"
#include "support/engine_fixture.h"

namespace {

class SoundManager : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::freshEngine(test_support::gameContentDir());
        dir_ = test_support::freshDataDir("sound");
    }
    void TearDown() override { test_support::endTest(dir_); }

    PlayerDataController& store(bool sound, bool music) {
        auto* s = eng::engine().persistentScene().createObject("Store")->add<PlayerDataController>();
        s->playerData.isSoundOn = sound;
        s->playerData.isMusicOn = music;
        return *s;
    }
    /// The sound manager as the menu scene makes it, after its first frame.
    SCGameManager& manager() {
        std::string err;
        eng::SceneObject* t = eng::engine().templates().get("SCGameManager", err);
        EXPECT_TRUE(t) << err;
        eng::engine().instantiate(*t);
        eng::engine().frame(1.0f / 30.0f);
        EXPECT_TRUE(SCGameManager::Instance);
        return *SCGameManager::Instance;
    }
    static float db(eng::AudioMixer* mixer, const char* name) {
        float v = 99.0f;
        EXPECT_TRUE(mixer && mixer->getFloat(name, v)) << name;
        return v;
    }

    std::filesystem::path dir_;
};

struct Switches {
    bool haveStore, sound, music;
    float soundDb, musicDb;
};

class MixerLevels : public SoundManager, public ::testing::WithParamInterface<Switches> {};

TEST_P(MixerLevels, FollowTheSavedSwitches) {
    const Switches s = GetParam();
    if (s.haveStore) store(s.sound, s.music);
    SCGameManager& m = manager();
    EXPECT_FLOAT_EQ(db(m.soundMixer, "SoundVol"), s.soundDb);
    EXPECT_FLOAT_EQ(db(m.musicMixer, "MusicVol"), s.musicDb);
}

INSTANTIATE_TEST_SUITE_P(Saves, MixerLevels,
                         ::testing::Values(Switches{true, true, true, 0.0f, 0.0f},
                                           Switches{true, false, true, -80.0f, 0.0f},
                                           Switches{true, true, false, 0.0f, -80.0f},
                                           Switches{true, false, false, -80.0f, -80.0f},
                                           Switches{false, false, false, 0.0f, 0.0f}));  // no store: defaults

TEST_F(SoundManager, RefreshingAfterAChangeAppliesIt) {
    PlayerDataController& s = store(true, true);
    SCGameManager& m = manager();
    s.playerData.isMusicOn = false;
    m.OnRefreshAudioSettings();
    EXPECT_FLOAT_EQ(db(m.musicMixer, "MusicVol"), -80.0f);
    s.playerData.isMusicOn = true;
    m.OnRefreshAudioSettings();
    EXPECT_FLOAT_EQ(db(m.musicMixer, "MusicVol"), 0.0f);
    EXPECT_FLOAT_EQ(db(m.soundMixer, "SoundVol"), 0.0f);
}

TEST_F(SoundManager, VehiclesButtonsAndNamedSourcesPlayThroughItsGroups) {
    store(false, true);
    SCGameManager& m = manager();
    ASSERT_TRUE(m.SoundMixerGroup);
    EXPECT_EQ(eng::VehicleAudio::outputGroup, m.SoundMixerGroup);
    EXPECT_EQ(eng::AudioMixerGroup::findLive("SFX"), m.SoundMixerGroup);
    EXPECT_EQ(m.SoundMixerGroup->gain(), 0.0f);  // sound off silences the effects
    ASSERT_TRUE(eng::AudioMixerGroup::findLive("Music"));
    EXPECT_GT(eng::AudioMixerGroup::findLive("Music")->gain(), 0.0f);
    EXPECT_TRUE(m.object().persistent());

    // A button without a click sound of its own plays the manager's.
    auto* button = eng::engine().persistentScene().createObject("Button")->add<eng::Button>();
    button->click();
    ASSERT_TRUE(m.clickSound);
    EXPECT_TRUE(m.clickSound->isPlaying());
    EXPECT_EQ(m.clickSound->clip, "click");

    eng::engine().reset();
    EXPECT_FALSE(SCGameManager::Instance);
    EXPECT_FALSE(eng::VehicleAudio::outputGroup);
    EXPECT_FALSE(eng::Selectable::defaultClickSound);
    EXPECT_FALSE(eng::AudioMixerGroup::findLive("SFX"));
}

}  // namespace

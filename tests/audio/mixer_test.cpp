#include "audio_test_util.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/game_hold.h"

using namespace eng;

namespace {

/// A mixer "SoundMixer" exposing "SoundVol" on group SFX (with a nested group Vehicle), and a
/// mixer "MusicMixer" exposing "MusicVol" on its root group.
struct Mixers {
    AudioMixer* sound;
    AudioMixerGroup* sfx;
    AudioMixerGroup* vehicle;
    AudioMixer* music;
    AudioMixerGroup* musicGroup;
};

}  // namespace

class MixerTest : public AudioTest {
protected:
    Mixers makeMixers() {
        Mixers m{};
        SceneObject* so = object("SoundMixer");
        m.sound = so->add<AudioMixer>();
        SceneObject* sfx = object("SFX", so);
        m.sfx = sfx->add<AudioMixerGroup>();
        m.vehicle = object("Vehicle", sfx)->add<AudioMixerGroup>();
        m.sound->exposed = {{"SoundVol", m.sfx}};
        SceneObject* mo = object("MusicMixer");
        m.music = mo->add<AudioMixer>();
        m.musicGroup = mo->add<AudioMixerGroup>();
        m.music->exposed = {{"MusicVol", m.musicGroup}};
        return m;
    }
    AudioSource* source(AudioMixerGroup* group) {
        AudioSource* s = object("Source")->add<AudioSource>();
        s->clip = "dc";
        s->loop = true;
        s->output = group;
        s->play();
        return s;
    }
};

TEST_F(MixerTest, ExposedParametersSetAndReadGroupVolumesInDecibels) {
    Mixers m = makeMixers();
    float db = 1.0f;
    ASSERT_TRUE(m.sound->getFloat("SoundVol", db));
    EXPECT_FLOAT_EQ(db, 0.0f);
    EXPECT_TRUE(m.sound->setFloat("SoundVol", -80.0f));
    ASSERT_TRUE(m.sound->getFloat("SoundVol", db));
    EXPECT_FLOAT_EQ(db, -80.0f);
    EXPECT_FLOAT_EQ(m.sfx->volume, -80.0f);
    // Unknown parameters are refused, not created; the other mixer's name is unknown here.
    EXPECT_FALSE(m.sound->setFloat("MusicVol", 0.0f));
    EXPECT_FALSE(m.sound->getFloat("MusicVol", db));
    EXPECT_FALSE(m.sound->setFloat("Nope", 0.0f));
}

TEST_F(MixerTest, MinusEightyDecibelsSilencesTheGroupAndZeroPassesIt) {
    Mixers m = makeMixers();
    AudioSource* effect = source(m.vehicle);  // nested under SFX: follows SoundVol
    AudioSource* song = source(m.musicGroup);
    (void)effect;
    (void)song;

    auto out = mixSettled();
    EXPECT_NEAR(out[0], 2 * kLevel, 1e-4f);  // both pass at 0 dB
    EXPECT_NEAR(out[1], 2 * kLevel, 1e-4f);

    m.sound->setFloat("SoundVol", -80.0f);
    out = mixSettled();
    EXPECT_NEAR(out[0], kLevel, 1e-4f);  // only the music is left
    EXPECT_NEAR(out[out.size() - 1], kLevel, 1e-4f);

    m.music->setFloat("MusicVol", -80.0f);
    out = mixSettled();
    for (float v : out) ASSERT_NEAR(v, 0.0f, 1e-6f);

    m.sound->setFloat("SoundVol", 0.0f);
    out = mixSettled();
    EXPECT_NEAR(out[0], kLevel, 1e-4f);
}

TEST_F(MixerTest, DecibelsInBetweenScaleByTheUsualLaw) {
    Mixers m = makeMixers();
    source(m.sfx);
    m.sound->setFloat("SoundVol", -6.0206f);  // half the amplitude
    auto out = mixSettled();
    EXPECT_NEAR(out[0], kLevel * 0.5f, 1e-3f);
    // Values past the limits are held at them.
    m.sound->setFloat("SoundVol", -300.0f);
    float db = 0;
    m.sound->getFloat("SoundVol", db);
    EXPECT_FLOAT_EQ(db, -80.0f);
}

TEST_F(MixerTest, MasterVolumeScalesEverySource) {
    Mixers m = makeMixers();
    // Quiet enough that the sum stays below full scale.
    source(m.sfx)->volume = 0.5f;
    source(m.musicGroup)->volume = 0.5f;
    source(nullptr)->volume = 0.5f;  // not routed through any mixer: the master volume still applies

    auto out = mixSettled();
    EXPECT_NEAR(out[0], 1.5f * kLevel, 1e-4f);
    AudioListener::setVolume(0.5f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
    out = mixSettled();
    EXPECT_NEAR(out[0], 0.75f * kLevel, 1e-4f);
    AudioListener::setVolume(0.0f);
    out = mixSettled();
    for (float v : out) ASSERT_NEAR(v, 0.0f, 1e-6f);
    AudioSource* music = source(m.musicGroup);  // the menu music follows only its mixer
    music->volume = 0.5f;
    music->ignoreListenerVolume = true;
    out = mixSettled();
    EXPECT_NEAR(out[0], 0.5f * kLevel, 1e-4f);
    music->stop();
    AudioListener::setVolume(7.0f);  // clamped to 1
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f);
}

TEST_F(MixerTest, AHeldGameIsSilentAsUnderThePauseScreenAndSoundsAgainAfter) {
    Mixers m = makeMixers();
    source(m.sfx)->volume = 0.5f;
    AudioSource* music = source(m.musicGroup);
    music->volume = 0.5f;
    music->ignoreListenerVolume = true;  // as the pause screen leaves it, a hold leaves it
    EXPECT_NEAR(mixSettled()[0], 1.0f * kLevel, 1e-4f);
    holdGame(true);
    EXPECT_NEAR(mixSettled()[0], 0.5f * kLevel, 1e-4f);
    holdGame(false);
    EXPECT_NEAR(mixSettled()[0], 1.0f * kLevel, 1e-4f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1.0f) << "the game's own volume is untouched";
}

TEST_F(MixerTest, LevelChangesGlideWithinOneBuffer) {
    Mixers m = makeMixers();
    source(m.sfx);
    mixSettled();
    m.sound->setFloat("SoundVol", -80.0f);
    audio().update(0.0f);
    std::vector<float> out(512);
    audio().mix(out.data(), 256);
    // No step from full level to silence: the first frame is still near full, the last silent.
    EXPECT_GT(out[0], 0.9f * kLevel);
    EXPECT_NEAR(out[510], 0.0f, 0.01f);
    for (size_t i = 2; i < out.size(); i += 2) ASSERT_LE(out[i], out[i - 2] + 1e-6f);
}

TEST_F(MixerTest, ASourceNamingAGroupFollowsItWhileItLivesAndPlaysPlainWithoutIt) {
    AudioSource* song = source(nullptr);
    song->mixerGroup = "Music";
    auto out = mixSettled();
    EXPECT_NEAR(out[0], kLevel, 1e-4f);  // no such group yet: unaffected

    Mixers m = makeMixers();  // the sound manager arrives later, with a group "Music" under its master
    object("Music", &m.music->object())->add<AudioMixerGroup>();
    m.music->setFloat("MusicVol", -80.0f);
    out = mixSettled();
    for (float v : out) ASSERT_NEAR(v, 0.0f, 1e-6f);  // nested in the silenced master

    m.music->setFloat("MusicVol", 0.0f);
    out = mixSettled();
    EXPECT_NEAR(out[0], kLevel, 1e-4f);

    m.music->object().setActive(false);  // the sound manager's groups are gone again
    m.music->setFloat("MusicVol", -80.0f);
    out = mixSettled();
    EXPECT_NEAR(out[0], kLevel, 1e-4f);
}

/*
 * Checks how the settings of a source show up in the mixed sound and when a source counts as
 * playing. Tests change public fields directly; the next audio().update() carries them to the
 * mixer, and the mix is then read as interleaved left and right samples. As the "dc" clip is
 * constant, a sample divided by kLevel is the gain that was applied. No device is opened here, so
 * clips also run out by the time passed to update().
 */
#include "audio_test_util.h"
#include "platform/audio/audio_source.h"

using namespace eng;

class SourceTest : public AudioTest {
protected:
    AudioSource* source(const char* clip, bool loop, vec3 at = vec3(0.0f)) {
        SceneObject* o = object("Source");
        o->transform.setPosition(at);
        AudioSource* s = o->add<AudioSource>();
        s->clip = clip;
        s->loop = loop;
        // play() comes last because it looks up the clip by name at once: an unknown name is
        // logged and leaves the source stopped.
        s->play();
        return s;
    }
};

TEST_F(SourceTest, AOneShotClipEndsWithoutADeviceAndALoopDoesNot) {
    AudioSource* once = source("dc", false);  // 0.1 s
    AudioSource* loop = source("dc", true);
    EXPECT_TRUE(once->isPlaying());
    audio().update(0.05f);
    EXPECT_TRUE(once->isPlaying());
    // 0.05 + 0.06 = 0.11 s, just past the clip's 0.1 s; the loop wraps round instead.
    audio().update(0.06f);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_TRUE(loop->isPlaying());
    loop->stop();
    EXPECT_FALSE(loop->isPlaying());
}

TEST_F(SourceTest, DisablingOrDestroyingASourceSilencesIt) {
    AudioSource* s = source("dc", true);
    // The one-shot sounds on top of the loop, hence twice the level. mixSettled() uses 512 of the
    // clip's 4800 samples, so the one-shot is still running when measured.
    s->playOneShot("dc");
    auto out = mixSettled();
    EXPECT_NEAR(out[0], 2 * kLevel, 1e-4f);
    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    out = mixSettled();
    for (float v : out) ASSERT_NEAR(v, 0.0f, 1e-6f);
}

TEST_F(SourceTest, PlayOnAwakeStartsWhenEnabled) {
    SceneObject* o = object("Music");
    // The object is off while the component is added, so nothing can start before the clip has
    // been named.
    o->setActive(false);
    AudioSource* s = o->add<AudioSource>();
    s->clip = "dc";
    s->loop = true;
    EXPECT_FALSE(s->isPlaying());
    o->setActive(true);
    EXPECT_TRUE(s->isPlaying());
    // The flag is read at each enabling. Switching off stops the loop, and with the flag cleared,
    // switching on does not bring it back.
    s->playOnAwake = false;
    o->setActive(false);
    o->setActive(true);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(SourceTest, VolumePitchAndMuteFollowTheSourceEveryFrame) {
    AudioSource* s = source("dc", true);
    s->volume = 0.4f;
    auto out = mixSettled();
    EXPECT_NEAR(out[0], 0.4f * kLevel, 1e-4f);
    s->mute = true;
    out = mixSettled();
    EXPECT_NEAR(out[0], 0.0f, 1e-6f);
    s->mute = false;
    s->volume = 3.0f;  // held at 1
    out = mixSettled();
    EXPECT_NEAR(out[0], kLevel, 1e-4f);
    // Pitch 2 runs the 0.1 s clip out in 0.05 s.
    AudioSource* fast = source("dc", false);
    fast->pitch = 2.0f;
    // This update passes no time and only sends the new pitch. The next one plays 0.055 s at
    // double speed, which is 0.11 s of clip; at pitch 1 the source would still be playing.
    audio().update(0.0f);
    audio().update(0.055f);
    EXPECT_FALSE(fast->isPlaying());
}

TEST_F(SourceTest, SpatialSourcesFadeWithDistanceAndPanTowardsTheirSide) {
    SceneObject* cam = object("Camera");
    cam->add<AudioListener>();  // at the origin, facing +Z, +X to the right
    AudioSource* near = source("dc", true, vec3(0.0f, 0.0f, 1.0f));
    near->spatialBlend = 1.0f;
    near->minDistance = 2.0f;
    auto out = mixSettled();
    EXPECT_NEAR(out[0], kLevel, 1e-4f);  // inside minDistance, straight ahead: full, centred
    EXPECT_NEAR(out[1], kLevel, 1e-4f);

    // A gain of 2 / 8 = 0.25 turns the level of 0.5 into 0.125.
    near->transform().setPosition(vec3(0.0f, 0.0f, 8.0f));
    out = mixSettled();
    EXPECT_NEAR(out[0], kLevel * 0.25f, 1e-4f);  // minDistance / distance

    // The distance is still 8, so the gain stays at 0.25 and only the direction changes.
    near->transform().setPosition(vec3(8.0f, 0.0f, 0.0f));
    out = mixSettled();
    EXPECT_NEAR(out[0], 0.0f, 1e-4f);  // hard right: nothing on the left
    EXPECT_NEAR(out[1], kLevel * 0.25f, 1e-4f);

    // Half of the flat gain 1 plus half of the placed gain 0.25 is 0.625, which gives a sample of
    // 0.3125.
    near->spatialBlend = 0.5f;  // half-way between flat and placed
    out = mixSettled();
    EXPECT_NEAR(out[1], kLevel * (0.5f + 0.5f * 0.25f), 1e-4f);

    near->spatialBlend = 1.0f;
    near->transform().setPosition(vec3(0.0f, 0.0f, 600.0f));  // beyond maxDistance
    out = mixSettled();
    // The distance law alone would leave 2 / 600 of the level, about 0.0017, far above this
    // margin; silence here shows the cut-off.
    EXPECT_NEAR(out[0], 0.0f, 1e-6f);
}

TEST_F(SourceTest, AnUnknownClipPlaysNothingAndSaysSo) {
    log().clearRecent();
    AudioSource* s = source("no_such_sound", false);
    EXPECT_FALSE(s->isPlaying());
    ASSERT_FALSE(log().recent().empty());
    EXPECT_NE(log().recent().back().find("no_such_sound"), std::string::npos);
}

TEST_F(SourceTest, ClipsPlayOutAtTheirOwnRateWhenMixed) {
    // A ramp clip read back through the mixer comes out sample for sample at pitch 1.
    std::vector<float> ramp(64);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 64.0f;
    audioClips().add({"ramp", ramp});
    source("ramp", false);
    audio().update(0.0f);
    std::vector<float> out(2 * 100);
    // mixSettled() would not do here: it returns the second buffer, and the 64 samples are all in
    // the first.
    audio().mix(out.data(), 100);
    // Matching from the very first sample also shows that a new sound starts at its full level,
    // without a glide.
    for (size_t i = 0; i < 64; ++i) ASSERT_NEAR(out[2 * i], ramp[i], 1e-6f) << i;
    for (size_t i = 64; i < 100; ++i) ASSERT_EQ(out[2 * i], 0.0f) << i;
}

/*
 * Connects a component's settings to voices of the audio system. play looks the clip up by name
 * and keeps the id of the voice it starts, which stop and isPlaying use later. One-shots start
 * voices whose ids are not kept, so they are ended only through the source as a whole, when it is
 * disabled or destroyed.
 */
#include "platform/audio/audio_source.h"

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_system.h"
#include "platform/core/reflect.h"

namespace eng {

void AudioSource::reflect(Reflect<AudioSource>& r) {
    r.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .field("minDistance", &AudioSource::minDistance)
        .field("maxDistance", &AudioSource::maxDistance)
        .field("output", &AudioSource::output)
        .field("mixerGroup", &AudioSource::mixerGroup)
        .field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume);
    r.op("play", &AudioSource::play).op("stop", &AudioSource::stop);
}
TRACTOR_REGISTER(AudioSource);

void AudioSource::play() {
    if (destroyed()) return;
    // The old voice ends even if the new clip turns out to be empty or missing, so play never
    // leaves the previous sound running.
    if (voice_) audio().stopVoice(voice_);
    voice_ = 0;
    if (clip.empty()) return;
    if (ClipPtr c = audioClips().get(clip)) voice_ = audio().startVoice(*this, std::move(c), loop, 1.0f);
}

void AudioSource::stop() {
    if (voice_) audio().stopVoice(voice_);
    voice_ = 0;
}

// voice_ may still hold the id of a clip that has run out, so the audio system is asked as well.
bool AudioSource::isPlaying() const { return voice_ && audio().voicePlaying(voice_); }

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    if (destroyed() || !isActiveAndEnabled()) return;
    // The id is dropped on purpose: one-shots may overlap, and isPlaying reports only the voice of
    // play.
    if (ClipPtr c = audioClips().get(clipName)) audio().startVoice(*this, std::move(c), false, volumeScale);
}

void AudioSource::onEnable() {
    audio().installHooks();
    if (playOnAwake) play();
}

// A disabled or destroyed source falls silent (its one-shots too).
void AudioSource::onDisable() {
    audio().stopSource(*this);
    voice_ = 0;
}

void AudioSource::onDestroy() {
    // The audio system keeps a plain pointer to this source for every voice and reads it each
    // update, so none may remain once the object is gone.
    audio().stopSource(*this);
    voice_ = 0;
}

}  // namespace eng

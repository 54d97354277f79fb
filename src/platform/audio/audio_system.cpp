/*
 * Plays the voices of audio sources, through an SDL device if one opens and silently otherwise.
 * The main thread tracks voices in playing_ and queues commands, which flush() passes on once per
 * frame. With a device they go through toAudio_ to mix() on the audio thread, and ended voices
 * come back through fromAudio_; the mutex guards both lists. Without one, flush() and update()
 * drive the mixer directly, so only one thread uses mixer_ at a time.
 */
#include "platform/audio/audio_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/alsa_messages.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/game_hold.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace eng {

AudioSystem& audio() {
    static AudioSystem a;
    return a;
}

AudioSystem::~AudioSystem() { stopDevice(); }

namespace {
void deviceCallback(void* self, Uint8* stream, int len) {
    // SDL counts bytes, the mixer stereo frames of two floats: 8192 bytes are 1024 frames.
    static_cast<AudioSystem*>(self)->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}
}  // namespace

bool AudioSystem::startDevice() {
    if (device_) return true;
    routeAlsaMessagesToLog();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning(std::string("audio: no audio system (") + SDL_GetError() + "); playing silently");
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    // 1024 frames at 48000 Hz are about 21 ms of sound per callback.
    want.samples = 1024;
    want.callback = deviceCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device wants.
    const SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev == 0) {
        // Copied before the subsystem is shut down, as later SDL calls may overwrite the error
        // text.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);  // its device-watching thread has ended with it
        logAlsaMessages();
        logWarning("audio: cannot open an output device (" + why + "); playing silently");
        return false;
    }
    logAlsaMessages();
    {
        // The main thread's mixer state moves to the audio thread from here on.
        std::lock_guard lock(mutex_);
        // SDL opens the device paused, so the callback first runs after the unpause below, when
        // flush() already sends its commands through toAudio_.
        device_ = dev;
    }
    SDL_PauseAudioDevice(dev, 0);
    logInfo(std::string("audio: output on ") + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?"));
    return true;
}

void AudioSystem::stopDevice() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);  // waits for the callback to finish
    // Cleared only after the close: from here flush() uses mixer_ on the main thread, which must
    // not overlap with a running callback.
    device_ = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    logAlsaMessages();
}

void AudioSystem::installHooks() {
    if (hooked_) return;
    // A second hook would run update() twice a frame, and without a device clips would end in half
    // their time.
    hooked_ = true;
    engine().hooks.render.push_back([] { audio().update(engine().unscaledDeltaTime); });
}

// NaN is caught first because clamp would let it through into every gain.
void AudioSystem::setMasterVolume(float v) { master_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

// ---- levels --------------------------------------------------------------------------------

void AudioSystem::levels(const AudioSource& s, float volumeScale, float& gainL, float& gainR) const {
    // volumeScale has no upper limit here, so a one-shot may be louder than its source.
    float level = s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f) * std::max(0.0f, volumeScale);
    if (!s.ignoreListenerVolume) level *= gameHeld() ? 0.0f : master_;  // a held game is silent
    if (s.output) {
        if (!s.output->destroyed()) level *= s.output->gain();
    } else if (!s.mixerGroup.empty()) {
        if (const AudioMixerGroup* g = AudioMixerGroup::findLive(s.mixerGroup)) level *= g->gain();
    }
    float pan = 0.0f;
    const float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    if (blend > 0.0f && level > 0.0f) {
        if (const AudioListener* l = AudioListener::main()) {
            const vec3 d = s.transform().position() - l->transform().position();
            const float dist = glm::length(d);
            const float minD = std::max(0.01f, s.minDistance), maxD = std::max(minD, s.maxDistance);
            // With minDistance 1 and maxDistance 500, a source at 10 m gets 0.1; at 475 m, inside
            // the last tenth, 1/475 is halved by the fade.
            float att = dist <= minD ? 1.0f : minD / dist;
            if (dist >= maxD)
                att = 0.0f;
            else if (dist > 0.9f * maxD)
                att *= (maxD - dist) / (0.1f * maxD);  // no jump at maxDistance
            // Practically on top of the listener there is no direction to divide out, so the sound
            // stays centred.
            if (dist > 1e-4f) pan = glm::dot(d / dist, l->transform().right());
            // An attenuation of 0.1 at blend 0.5 gives a factor of 0.55.
            level *= 1.0f + (att - 1.0f) * blend;
            pan *= blend;
        }
    }
    // Balance law: the centre keeps full level on both sides.
    gainL = level * std::min(1.0f, 1.0f - pan);
    // A pan of 0.5 to the right halves the left side and leaves the right at full level.
    gainR = level * std::min(1.0f, 1.0f + pan);
}

// ---- voices (main thread) ------------------------------------------------------------------

uint32_t AudioSystem::startVoice(AudioSource& source, ClipPtr clip, bool loop, float volumeScale) {
    installHooks();
    const uint32_t id = nextVoice_++;
    VoiceCommand c;
    c.kind = VoiceCommand::Kind::Start;
    c.voice = id;
    c.clip = std::move(clip);
    c.loop = loop;
    c.rate = source.pitch;
    levels(source, volumeScale, c.gainL, c.gainR);
    queued_.push_back(std::move(c));
    // Holds a plain pointer that update() follows every frame, so the source's voices must be
    // stopped before it is destroyed.
    playing_[id] = {&source, volumeScale, loop};
    return id;
}

void AudioSystem::stopVoice(uint32_t voice) {
    // A voice that has ended or was never started is no longer listed, so stopping it again queues
    // nothing.
    if (!playing_.erase(voice)) return;
    VoiceCommand c;
    c.kind = VoiceCommand::Kind::Stop;
    c.voice = voice;
    queued_.push_back(std::move(c));
}

bool AudioSystem::voicePlaying(uint32_t voice) const { return playing_.count(voice) != 0; }

void AudioSystem::stopSource(const AudioSource& source) {
    // Ids are gathered first because stopVoice() erases from playing_, which would break the loop
    // over it.
    std::vector<uint32_t> ids;
    for (const auto& [id, p] : playing_)
        if (p.source == &source) ids.push_back(id);
    for (uint32_t id : ids) stopVoice(id);
}

void AudioSystem::stopAll() {
    playing_.clear();
    VoiceCommand c;
    c.kind = VoiceCommand::Kind::StopAll;
    // Queued behind any starts still waiting, so those are stopped too; flushing at once avoids
    // waiting for the next update().
    queued_.push_back(std::move(c));
    flush();
}

void AudioSystem::update(float realSeconds) {
    logAlsaMessages();  // SDL's device-watching thread may have made some meanwhile
    for (const auto& [id, p] : playing_) {
        VoiceCommand c;
        c.kind = VoiceCommand::Kind::Set;
        c.voice = id;
        // Sources have no setters that notify the mixer, so pitch and levels are sent afresh for
        // every voice each frame.
        c.rate = p.source->pitch;
        levels(*p.source, p.volumeScale, c.gainL, c.gainR);
        queued_.push_back(std::move(c));
    }
    flush();
    if (!device_) {
        // No device: time still passes for the voices, so clips end and isPlaying() follows.
        advanceCarry_ += static_cast<double>(std::max(0.0f, realSeconds)) * kSampleRate;
        // Only whole frames can be advanced; the fraction is carried over. 0.0101 s is 484.8
        // frames: 484 now, 0.8 kept, so short frames do not slow the clips down.
        const int frames = static_cast<int>(advanceCarry_);
        advanceCarry_ -= frames;
        if (frames > 0) mixer_.advance(frames);
        mixer_.takeFinished(finishedScratch_);
    }
    // From here voicePlaying() answers false for the ended voices.
    for (uint32_t id : finishedScratch_) playing_.erase(id);
    finishedScratch_.clear();
}

void AudioSystem::flush() {
    std::lock_guard lock(mutex_);
    // Commands keep their order on either path, so a voice's Start reaches the mixer before its
    // Set or Stop.
    if (device_) {
        toAudio_.insert(toAudio_.end(), std::make_move_iterator(queued_.begin()),
                        std::make_move_iterator(queued_.end()));
    } else {
        for (const VoiceCommand& c : queued_) mixer_.apply(c);
    }
    queued_.clear();
    finishedScratch_.insert(finishedScratch_.end(), fromAudio_.begin(), fromAudio_.end());
    fromAudio_.clear();
}

// ---- mixing (audio thread) -----------------------------------------------------------------

void AudioSystem::mix(float* out, int frames) {
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(std::max(0, frames)));
    {
        std::lock_guard lock(mutex_);
        // applying_ was emptied by the previous callback, so the swap leaves toAudio_ empty and
        // holds the lock only briefly.
        applying_.swap(toAudio_);
        // Taken before this block is mixed, so a voice ending in it is reported by the next
        // callback.
        mixer_.takeFinished(fromAudio_);
    }
    for (const VoiceCommand& c : applying_) mixer_.apply(c);
    applying_.clear();  // clips whose last voice ended are freed here, outside the lock
    mixer_.mix(out, frames);
    // Several loud voices can add up beyond full scale; the sum is cut to the range of the output.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace eng

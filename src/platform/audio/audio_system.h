// AudioSystem: the audio output and the bridge between the main thread and the audio thread.
//
// Game logic stays on the main thread: AudioSource calls queue voice commands, and once a frame
// update() computes every playing source's level (mixer groups, master volume, distance and
// pan) and hands the commands to the audio thread in one short locked swap. The audio thread
// (SDL's callback) applies them and mixes. Without a device (headless, tests, or when no device
// opens) nothing is played: update() moves the voices on by the frame's real time so that
// isPlaying() still ends, and mix() can be called directly to render sound offline.
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/voice_mixer.h"

namespace eng {

class AudioSource;

class AudioSystem {
public:
    ~AudioSystem();

    /// Opens the default output device (48 kHz stereo float). False, and a log line, when none
    /// opens; the game then carries on silently.
    bool startDevice();
    void stopDevice();
    bool deviceOpen() const { return device_ != 0; }

    /// Once a frame (installed as an engine render hook): levels and commands to the mixer.
    void update(float realSeconds);
    /// Mixes `frames` stereo frames (interleaved L, R) into `out`, overwriting it. Called by the
    /// device; call it directly only while no device is open.
    void mix(float* out, int frames);

    /// Master volume, 0..1 (AudioListener::setVolume); while the engine holds the game, the
    /// sources it scales are silent.
    void setMasterVolume(float v);
    float masterVolume() const { return master_; }

    // Used by AudioSource.
    uint32_t startVoice(AudioSource& source, ClipPtr clip, bool loop, float volumeScale);
    void stopVoice(uint32_t voice);
    bool voicePlaying(uint32_t voice) const;
    /// Stops every voice of a source (its play() voice and its one-shots).
    void stopSource(const AudioSource& source);

    /// Stops everything (engine reset between tests).
    void stopAll();
    /// Installs the engine hook once (the first source or listener does it).
    void installHooks();

private:
    struct Playing {
        AudioSource* source;
        float volumeScale;
        bool loop;
    };
    void levels(const AudioSource& s, float volumeScale, float& gainL, float& gainR) const;
    void flush();

    std::unordered_map<uint32_t, Playing> playing_;  // main thread: voices not known to be over
    std::vector<VoiceCommand> queued_;               // main thread: this frame's commands
    std::vector<uint32_t> finishedScratch_;
    uint32_t nextVoice_ = 1;
    double advanceCarry_ = 0.0;  // output frames owed to the voices without a device
    float master_ = 1.0f;
    bool hooked_ = false;

    // Shared with the audio thread, under mutex_.
    std::mutex mutex_;
    std::vector<VoiceCommand> toAudio_;
    std::vector<uint32_t> fromAudio_;

    // Audio thread (or the main thread while no device is open).
    VoiceMixer mixer_;
    std::vector<VoiceCommand> applying_;
    uint32_t device_ = 0;
};

AudioSystem& audio();

}  // namespace eng

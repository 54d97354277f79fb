// AudioSource: plays a clip, by name, through a mixer group.
//
// Level = volume x group gain x master volume (AudioListener::volume, unless the source ignores it)
// x distance factor. With
// spatialBlend > 0 the source is placed in the world: the distance factor falls as
// minDistance / distance beyond minDistance and fades to 0 towards maxDistance, and the sound
// pans towards the side of the listener it is on; spatialBlend blends between the flat (0) and
// the placed (1) sound. Volume and pitch may change every frame (the engine note follows the
// throttle); changes reach the mixer at the end of the frame.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/component.h"

namespace eng {

class AudioMixerGroup;

class AudioSource : public Component {
    TRACTOR_COMPONENT(AudioSource)
public:
    std::string clip;     ///< clip name (see audio_clip.h)
    float volume = 1.0f;  ///< 0..1
    float pitch = 1.0f;   ///< playback rate, 1 = as recorded
    bool loop = false;
    bool playOnAwake = true;  ///< starts playing when enabled
    bool mute = false;
    float spatialBlend = 0.0f;  ///< 0 flat, 1 placed in the world
    float minDistance = 1.0f;   ///< metres of full level
    float maxDistance = 500.0f;
    AudioMixerGroup* output = nullptr;
    /// Name of a live mixer group to play through when `output` is not set (e.g. "SFX" of the
    /// persistent sound manager); while none is live the source plays unaffected.
    std::string mixerGroup;
    /// Not scaled by the master volume (AudioListener::volume), e.g. the menu music, which
    /// follows its own mixer switch while the master follows the sound switch.
    bool ignoreListenerVolume = false;

    /// Starts the clip from the beginning (restarts it if playing).
    void play();
    void stop();
    bool isPlaying() const;
    /// Plays a clip once over whatever plays, at `volumeScale` of this source's level.
    void playOneShot(const std::string& clipName, float volumeScale = 1.0f);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class AudioSystem;
    uint32_t voice_ = 0;  // the voice of play(), 0 when none
};

}  // namespace eng

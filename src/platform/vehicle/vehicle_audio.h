// VehicleAudio: the one place where the vehicle package makes audio sources, so all of them play
// through the output group the game chooses (its sound-effects group: the sound switch then
// silences the vehicles too).
#pragma once

#include <string>

namespace eng {

class AudioMixerGroup;
class AudioSource;
class SceneObject;

struct VehicleAudio {
    /// Output group of every source the package creates; set by the game's sound manager. The
    /// package applies it again each step, so setting or clearing it later takes effect.
    static AudioMixerGroup* outputGroup;

    /// An audio source for `clip` on the child `name` of `owner` (made when missing, reused
    /// when a copied object already has it), placed in the world and routed to outputGroup.
    /// It does not start playing.
    static AudioSource* create(SceneObject& owner, const std::string& name, const std::string& clip, bool loop,
                               float volume);
};

}  // namespace eng

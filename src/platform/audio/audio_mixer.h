// Mixers and mixer groups.
//
// Authoring: an object carries an AudioMixer; it and its child objects carry AudioMixerGroup
// components, one per group (a group on a child of another group's object is nested in it: its
// level is multiplied by its parent group's). The mixer exposes parameters by name, each driving
// the volume of one group in decibels:
//
//   { "name": "SoundMixer", "components": [
//       { "type": "AudioMixer", "exposed": [ {"name": "SoundVol", "group": "@sfx"} ] },
//       { "type": "AudioMixerGroup", "id": "sfxMaster" } ],
//     "children": [ { "id": "sfx", "name": "SFX", "components": [ { "type": "AudioMixerGroup" } ] } ] }
//
// An AudioSource routes to one group through its `output` field ("@sfx"), or by the group's name
// through `mixerGroup` ("SFX": the first live group of that name, looked up every frame, so a
// scene can name a group of the persistent sound manager); a source with neither plays
// unaffected by any mixer. A group at -80 dB or below is silent; 0 dB passes its sound
// unchanged; up to +20 dB amplifies.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/reflect.h"

namespace eng {

class AudioMixerGroup : public Component {
    TRACTOR_COMPONENT(AudioMixerGroup)
public:
    float volume = 0.0f;  ///< decibels, -80..20

    void onEnable() override;
    void onDisable() override;

    /// The first live group whose object has this name, or none.
    static AudioMixerGroup* findLive(std::string_view name);
    /// Linear gain of this group and the groups it is nested in.
    float gain() const;
    /// The group this one is nested in, if any.
    AudioMixerGroup* parentGroup() const;
    /// Decibels to a linear factor (-80 dB and below give 0).
    static float dbToGain(float db);
};

/// An exposed parameter: a name that sets one group's volume.
struct ExposedParameter {
    TRACTOR_RECORD(ExposedParameter)
    std::string name;
    AudioMixerGroup* group = nullptr;
};

class AudioMixer : public Component {
    TRACTOR_COMPONENT(AudioMixer)
public:
    std::vector<ExposedParameter> exposed;

    /// Sets an exposed parameter in decibels; false (and a log line) if there is none.
    bool setFloat(const std::string& name, float db);
    /// Reads an exposed parameter in decibels; false if there is none.
    bool getFloat(std::string_view name, float& db) const;
    /// A group of this mixer by object name ("SFX"), or none.
    AudioMixerGroup* findGroup(std::string_view name) const;
};

}  // namespace eng

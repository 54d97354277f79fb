// Procedural sounds: the clips the game needs, made from oscillators and noise at start-up
// (there are no sound files). Deterministic: the same clip every run.
#pragma once

#include <string_view>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace eng::synth {

/// Fills `out` with the named clip; false for a name it does not make.
bool make(std::string_view name, AudioClip& out);
const std::vector<std::string>& names();

}  // namespace eng::synth

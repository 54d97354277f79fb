// AudioClip: mono samples at the engine's output rate, and the library of clips by name.
//
// Clips come from WAV files (content/audio/NAME.wav, any format SDL reads; converted to mono
// float at kSampleRate) or are synthesised on first use. Synthesised names:
//   "engine"      loopable low diesel rumble; the vehicle sets pitch and volume
//   "coin"        bright two-note ding
//   "checkpoint"  rising bell arpeggio
//   "crash"       low thump with a noise burst
//   "click"       short UI tick
//   "music"       cheerful loop (melody, chords and bass)
//   "splash"      water splash
//   "firework"    a firework pop with crackle
// A WAV file of the same name wins over the synthesised clip.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

inline constexpr int kSampleRate = 48000;

struct AudioClip {
    std::string name;
    std::vector<float> samples;  ///< mono, -1..1, at kSampleRate
    float length() const { return static_cast<float>(samples.size()) / kSampleRate; }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

class AudioClips {
public:
    /// The clip of that name (loaded or synthesised on first use), or null with one log line.
    ClipPtr get(std::string_view name);
    /// Adds or replaces a clip (tests, generated sounds).
    void add(AudioClip clip);
    /// Names that get() can synthesise.
    static const std::vector<std::string>& synthesisedNames();

private:
    std::unordered_map<std::string, ClipPtr> clips_;
    std::unordered_map<std::string, bool> missing_;
};

AudioClips& audioClips();

/// Reads a WAV file into a mono clip at kSampleRate; false with `error` set on failure.
bool loadWav(const std::string& path, AudioClip& out, std::string& error);

}  // namespace eng

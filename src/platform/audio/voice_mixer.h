// VoiceMixer: the mixing state of the audio thread: playing voices, each a clip at a position,
// rate and left/right gain. It knows nothing of threads; AudioSystem feeds it commands.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/audio_clip.h"

namespace eng {

struct VoiceCommand {
    enum class Kind { Start, Stop, Set, StopAll };
    Kind kind = Kind::Set;
    uint32_t voice = 0;
    ClipPtr clip;        // Start
    bool loop = false;   // Start
    float rate = 1.0f;   // Start, Set: samples of the clip per output frame
    float gainL = 0.0f;  // Start, Set
    float gainR = 0.0f;  // Start, Set
};

class VoiceMixer {
public:
    void apply(const VoiceCommand& c);
    /// Adds `frames` stereo frames (interleaved L, R) to `out`, which the caller has cleared.
    /// Gains glide over the buffer from their last values, so level changes do not click.
    void mix(float* out, int frames);
    /// Moves every voice on by `frames` without producing sound (running without a device).
    /// Stopped voices end here too.
    void advance(int frames);
    /// Voices that ended since the last call (non-looping clips that ran out).
    void takeFinished(std::vector<uint32_t>& out);
    size_t voiceCount() const { return voices_.size(); }

private:
    struct Voice {
        uint32_t id;
        ClipPtr clip;
        double pos = 0.0;
        float rate = 1.0f;
        bool loop = false;
        float gainL = 0.0f, gainR = 0.0f;  // target
        float curL = 0.0f, curR = 0.0f;    // applied at the end of the last buffer
        bool fresh = true;                 // first buffer: start at the target gain
        bool stopping = false;             // fades out over one buffer, then ends
    };
    bool step(Voice& v, int frames, float* out);  // false when the voice ended
    std::vector<Voice> voices_;
    std::vector<uint32_t> finished_;
};

}  // namespace eng

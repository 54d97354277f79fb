/*
 * Turns voice commands into changes on a list of voices, then adds each voice's resampled clip
 * into a stereo buffer. A command alters the list at once but is heard only in the next mix, where
 * step moves a voice on and says whether it lives. Ids of ended voices gather until takeFinished
 * hands them over. Nothing here locks, so calls must not overlap.
 */
#include "platform/audio/voice_mixer.h"

#include <algorithm>
#include <cmath>

namespace eng {

void VoiceMixer::apply(const VoiceCommand& c) {
    switch (c.kind) {
        case VoiceCommand::Kind::Start: {
            // A missing or empty clip is reported as finished at once and never becomes a voice,
            // so step has at least one sample to read.
            if (!c.clip || c.clip->samples.empty()) {
                finished_.push_back(c.voice);
                return;
            }
            Voice v{c.voice, c.clip};
            v.rate = c.rate;
            v.loop = c.loop;
            v.gainL = c.gainL;
            v.gainR = c.gainR;
            voices_.push_back(std::move(v));
            return;
        }
        case VoiceCommand::Kind::Stop:
            // Only a mark: the voice stays listed until the next mix has faded it out.
            for (Voice& v : voices_)
                if (v.id == c.voice) v.stopping = true;
            return;
        case VoiceCommand::Kind::Set:
            for (Voice& v : voices_)
                if (v.id == c.voice && !v.stopping) {
                    v.rate = c.rate;
                    v.gainL = c.gainL;
                    v.gainR = c.gainR;
                }
            return;
        case VoiceCommand::Kind::StopAll:
            for (Voice& v : voices_) v.stopping = true;
            return;
    }
}

bool VoiceMixer::step(Voice& v, int frames, float* out) {
    const std::vector<float>& s = v.clip->samples;
    const double n = static_cast<double>(s.size());
    const float targetL = v.stopping ? 0.0f : v.gainL, targetR = v.stopping ? 0.0f : v.gainR;
    if (v.fresh) {
        v.curL = targetL;
        v.curR = targetR;
        v.fresh = false;
    }
    const float rate = std::clamp(v.rate, 0.01f, 8.0f);
    bool alive = !v.stopping;  // a stopping voice fades out over this buffer, then goes
    if (out) {
        const float dl = (targetL - v.curL) / static_cast<float>(frames),
                    dr = (targetR - v.curR) / static_cast<float>(frames);
        float gl = v.curL, gr = v.curR;
        for (int i = 0; i < frames; ++i) {
            const size_t i0 = static_cast<size_t>(v.pos);
            const float frac = static_cast<float>(v.pos - static_cast<double>(i0));
            // The last sample blends towards the first in a loop and otherwise holds: with 4
            // samples at pos 3.5, i1 is 0 or 3.
            const size_t i1 = i0 + 1 < s.size() ? i0 + 1 : (v.loop ? 0 : i0);
            const float x = s[i0] + (s[i1] - s[i0]) * frac;
            gl += dl;
            gr += dr;
            out[2 * i] += x * gl;
            out[2 * i + 1] += x * gr;
            v.pos += rate;
            if (v.pos >= n) {
                if (!v.loop) return false;
                // One step can pass the end of a short loop more than once: at rate 8 with 3
                // samples, pos 2 becomes 10, then 1.
                v.pos = std::fmod(v.pos, n);
            }
        }
    } else {
        v.pos += static_cast<double>(rate) * frames;
        if (v.pos >= n) {
            if (!v.loop) return false;
            v.pos = std::fmod(v.pos, n);
        }
    }
    v.curL = targetL;
    v.curR = targetR;
    return alive;
}

void VoiceMixer::mix(float* out, int frames) {
    if (frames <= 0) return;
    for (size_t i = 0; i < voices_.size();) {
        if (step(voices_[i], frames, out)) {
            ++i;
            continue;
        }
        finished_.push_back(voices_[i].id);
        // The last voice fills the gap, so i stays put and that voice is stepped next.
        voices_[i] = std::move(voices_.back());
        voices_.pop_back();
    }
}

void VoiceMixer::advance(int frames) { mix(nullptr, frames); }

void VoiceMixer::takeFinished(std::vector<uint32_t>& out) {
    out.insert(out.end(), finished_.begin(), finished_.end());
    finished_.clear();
}

}  // namespace eng

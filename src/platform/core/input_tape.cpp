/*
 * Records what a scene receives from outside, or feeds it back, with frame_ as the index that ties
 * events and answers to frames. A frame runs frameBegins(), frameTimeScale(), routinesRan() and
 * frameEnds(); in a play, nextFrame() comes first and fills the input. The step to the next frame
 * is made in frameEnds(), while events and physics steps have cursors of their own that advance as
 * they are used.
 */
#include "platform/core/input_tape.h"

#include <algorithm>

#include "platform/core/input.h"
#include "platform/core/log.h"

namespace eng {

void InputTape::clear() {
    frames.clear();
    events.clear();
    answers.clear();
    steps.clear();
    lastAnswers_.clear();
    byQuestion_.clear();
    frame_ = 0;
    event_ = step_ = 0;
    inFrame_ = false;
    mode_ = Mode::Off;
}

void InputTape::record() {
    clear();
    mode_ = Mode::Recording;
}

void InputTape::play() {
    frame_ = 0;
    event_ = step_ = 0;
    inFrame_ = false;
    byQuestion_.clear();
    // The index points into `answers`, so that vector must not change during the play.
    for (const TapeAnswer& a : answers) byQuestion_[a.question].push_back(&a);
    mode_ = Mode::Playing;
}

bool InputTape::nextFrame(Input& in, float& realSeconds) {
    if (!playing()) return false;
    if (frame_ >= frames.size()) {
        stop();
        return false;
    }
    const TapeFrame& f = frames[frame_];
    // The tape lists only keys with a bit set, so the rest must be cleared first, or a key from
    // the frame before would stay held.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k) in.setKeyBits(static_cast<Key>(k), 0);
    for (int b = 0; b < static_cast<int>(PadButton::Count); ++b) in.setPadBits(static_cast<PadButton>(b), 0);
    for (const TapeKey& k : f.keys) {
        if (k.index >= TapeKey::kPadButtonBase)
            in.setPadBits(static_cast<PadButton>(k.index - TapeKey::kPadButtonBase), k.bits);
        else
            in.setKeyBits(static_cast<Key>(k.index), k.bits);
    }
    in.setPadConnected(f.padConnected);
    realSeconds = f.realSeconds;
    return true;
}

void InputTape::onEvent(const std::string& kind, std::function<void(const TapeEvent&)> raise) {
    raisers_[kind] = std::move(raise);
}

void InputTape::recordEvent(std::string_view kind, std::string subject, float value) {
    if (!recording()) return;
    // Between frames started_ may still be true from the last one, so inFrame_ keeps such an
    // event, which counts for the coming frame, from being marked late.
    events.push_back({frame_, inFrame_ && started_, std::string(kind), std::move(subject), value});
}

bool InputTape::answer(std::string_view question, bool live) {
    if (recording()) {
        auto it = lastAnswers_.find(question);
        if (it == lastAnswers_.end() || it->second != live) {
            lastAnswers_[std::string(question)] = live;
            answers.push_back({frame_, std::string(question), live});
        }
        return live;
    }
    if (!playing()) return live;
    auto it = byQuestion_.find(question);
    if (it == byQuestion_.end()) return false;
    // The last answer taped at or before this frame.
    const auto& list = it->second;
    // Finds the first answer after this frame; the one before it holds. With answers at frames 0
    // and 10, frames 10 and 12 both get the second.
    auto after = std::upper_bound(list.begin(), list.end(), frame_,
                                  [](uint32_t f, const TapeAnswer* a) { return f < a->frame; });
    return after == list.begin() ? false : (*(after - 1))->value;
}

void InputTape::recordStep(const StepInput& in) {
    if (recording()) steps.push_back(in);
}

bool InputTape::playStep(StepInput& out) {
    // Steps carry no frame number and are taken strictly in order, so a play must run as many
    // physics steps per frame as the recording did.
    if (!playing() || step_ >= steps.size()) return false;
    out = steps[step_++];
    return true;
}

void InputTape::frameBegins(float realSeconds, const Input& in) {
    inFrame_ = true;
    started_ = false;
    if (!recording()) return;
    TapeFrame f;
    f.realSeconds = realSeconds;
    f.padConnected = in.padConnected();
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
        if (const uint8_t bits = in.keyBits(static_cast<Key>(k))) f.keys.push_back({static_cast<uint16_t>(k), bits});
    for (int b = 0; b < static_cast<int>(PadButton::Count); ++b)
        if (const uint8_t bits = in.padBits(static_cast<PadButton>(b)))
            f.keys.push_back({static_cast<uint16_t>(TapeKey::kPadButtonBase + b), bits});
    frames.push_back(std::move(f));
}

float InputTape::frameTimeScale(float timeScale) {
    started_ = true;
    if (recording() && !frames.empty()) {
        frames.back().timeScale = timeScale;
        return timeScale;
    }
    if (!playing() || frame_ >= frames.size()) return timeScale;
    raise(false);
    // A raiser may have stopped the play or emptied the tape, so the mode is checked again before
    // `frames` is read.
    return playing() ? frames[frame_].timeScale : timeScale;
}

void InputTape::routinesRan() {
    if (playing()) raise(true);
}

void InputTape::raise(bool late) {
    // The frame's events of this phase, in the order they happened.
    while (event_ < events.size() && events[event_].frame <= frame_) {
        const TapeEvent& e = events[event_];
        // With an early and then a late event in frame 5, the first pass raises the early one and
        // stops here; routinesRan() raises the other.
        if (e.frame == frame_ && e.late && !late) return;  // after the frame's routines
        // Moved on before the call, so a raiser that restarts the play keeps its reset cursor.
        ++event_;
        if (e.frame < frame_) continue;  // a frame the player did not run
        const auto raiser = raisers_.find(e.kind);
        if (raiser == raisers_.end())
            logWarning("Replay: nothing raises '" + e.kind + "' events; " + e.subject + " is skipped");
        else
            raiser->second(e);
        if (!playing()) return;  // a raiser may end the play
    }
}

void InputTape::frameEnds() {
    // play() clears inFrame_, so a play begun in mid-frame does not lose frame 0 to the end of
    // that frame.
    if (!inFrame_) return;
    inFrame_ = false;
    if (recording())
        frame_ = static_cast<uint32_t>(frames.size());
    else if (playing())
        ++frame_;
}

}  // namespace eng

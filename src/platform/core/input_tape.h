// InputTape: everything that reaches a scene from outside, frame by frame, kept so that the same
// frames can be run again and play out the same, bit for bit (replays).
//
// What comes from outside is: each frame's real duration and the time scale in force for it
// (an advertisement may stop the clock), the keys and controller buttons the frame sees (only
// their held / went down / went up bits: touches reach the game through the UI and the driving
// controls, which are taped as what they did), what the UI did for the player (a button
// activated, a slider moved: "events" of a kind that the module raising them names), answers to
// questions about the world outside (is an advertisement loaded?), and per physics step the
// vehicle package's five driving inputs. The engine tapes the frames itself; the UI, the driving
// controls and the game's ad facade tape their own parts.
//
// While recording, each frame is added as it runs. While playing, the player takes a frame with
// nextFrame() (which sets the input to the taped keys) and runs it: the engine then dispatches the
// frame's events after its frameStart hooks (where the UI raised them) and uses the taped time
// scale, the driving controls take the taped inputs and answers come from the tape. Nothing
// outside the tape reaches the scene then: the real keyboard, mouse and advertisements are the
// caller's to keep away (the replay viewer takes them for its own controls).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Input;

/// A key or controller button that is held or changed in a frame: the key's number, or
/// kPadButtonBase + the button's, and the bits the frame saw (Input::kHeld, kDown, kUp).
struct TapeKey {
    static constexpr uint16_t kPadButtonBase = 200;
    uint16_t index = 0;
    uint8_t bits = 0;
    bool operator==(const TapeKey&) const = default;
};

struct TapeFrame {
    float realSeconds = 0.0f;  ///< as given to Engine::frame
    float timeScale = 1.0f;    ///< in force for the frame's game time
    bool padConnected = false;
    std::vector<TapeKey> keys;  ///< every key with a bit set, in index order
    bool operator==(const TapeFrame&) const = default;
};

/// Something the player did through a module in a frame, raised again when the frame is played.
struct TapeEvent {
    uint32_t frame = 0;
    /// It happened after the frame's frameStart hooks (an advertisement's outcome, which comes
    /// from a timed routine): it is raised again after the frame's delayed calls and routines.
    bool late = false;
    std::string kind;     ///< the module's name for it ("ui", "ad reward")
    std::string subject;  ///< what it was done to (a UI object's path)
    float value = 0.0f;
    bool operator==(const TapeEvent&) const = default;
};

/// An answer about the world outside that changed in a frame (it holds until the next one).
struct TapeAnswer {
    uint32_t frame = 0;
    std::string question;
    bool value = false;
    bool operator==(const TapeAnswer&) const = default;
};

/// The vehicle package's driving inputs of one physics step: gas, brake, steer, handbrake, boost.
using StepInput = std::array<float, 5>;

class InputTape {
public:
    enum class Mode { Off, Recording, Playing };

    std::vector<TapeFrame> frames;
    std::vector<TapeEvent> events;  ///< in the order they happened
    std::vector<TapeAnswer> answers;
    std::vector<StepInput> steps;

    bool recording() const { return mode_ == Mode::Recording; }
    bool playing() const { return mode_ == Mode::Playing; }
    /// Empties the tape and records from the next frame on.
    void record();
    /// Plays the tape from its first frame.
    void play();
    /// Neither records nor plays (what was taped stays).
    void stop() { mode_ = Mode::Off; }
    /// Stops and empties the tape (the modules' raisers stay).
    void clear();

    // ---- the player ----------------------------------------------------------------------
    /// Takes the next frame to play: sets `in` to its keys and gives its real duration. False
    /// when the tape has no more frames (it then stops playing).
    bool nextFrame(Input& in, float& realSeconds);

    // ---- the modules ---------------------------------------------------------------------
    /// Called by the module that raises events of `kind`, once: how to raise one again.
    void onEvent(const std::string& kind, std::function<void(const TapeEvent&)> raise);
    /// While recording: the player did `subject` a `kind` thing in this frame.
    void recordEvent(std::string_view kind, std::string subject, float value = 0.0f);
    /// The answer to `question`: while recording `live` (taped when it changed), while playing
    /// the taped one (false before the first), otherwise `live`.
    bool answer(std::string_view question, bool live);
    /// While recording, the driving inputs of this physics step.
    void recordStep(const StepInput& in);
    /// While playing, the next step's driving inputs; false once they have all been taken.
    bool playStep(StepInput& out);

    // ---- the engine ----------------------------------------------------------------------
    /// At the start of a frame, before its frameStart hooks: records the duration and the keys.
    void frameBegins(float realSeconds, const Input& in);
    /// After the frameStart hooks, with the time scale they left: while recording it is taped;
    /// while playing, the frame's events are raised and the taped scale is returned.
    float frameTimeScale(float timeScale);
    /// After the frame's delayed calls and timed routines: while playing, its late events.
    void routinesRan();
    /// At the end of a frame.
    void frameEnds();

private:
    void raise(bool late);

    Mode mode_ = Mode::Off;
    uint32_t frame_ = 0;  // frame in progress (recording or playing)
    size_t event_ = 0;    // next event to raise
    size_t step_ = 0;     // next step input to play
    bool inFrame_ = false;
    bool started_ = false;                                  // the frame in progress is past its frameStart hooks
    std::map<std::string, bool, std::less<>> lastAnswers_;  // recording
    std::map<std::string, std::vector<const TapeAnswer*>, std::less<>> byQuestion_;  // playing
    std::map<std::string, std::function<void(const TapeEvent&)>, std::less<>> raisers_;
};

}  // namespace eng

// FirstPlayHint: the HUD's hint layer of a series' first level. Until that level has been won
// once, each play of it shows, from START on for a few seconds, how to drive with the input in
// use (the keys, the on-screen pedals and arrows or wheel, tilt, a controller) and the rule that
// ends most first tries: "Slow down in turns: one crate on the ground ends the level". The
// wrong-way notice, shown in the same place, hides it while it shows.
//
// The first win is kept in the settings store (keys kTownKey and kMountainKey), not in the save:
// it belongs to this device's player, not to the progress.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace eng {
class Text;
enum class InputSource;
}  // namespace eng

class FirstPlayHint : public eng::Component {
    TRACTOR_COMPONENT(FirstPlayHint)
public:
    static constexpr const char* kTownKey = "FirstWinTown";
    static constexpr const char* kMountainKey = "FirstWinMountain";
    static constexpr const char* kTurnsText = "Slow down in turns: one crate on the ground ends the level";

    /// The layer shown and hidden (authored).
    eng::SceneObject* hint = nullptr;
    /// Shows the controls of the input in use (authored).
    eng::Text* controlsText = nullptr;
    /// Shows kTurnsText (authored, may be empty).
    eng::Text* turnsText = nullptr;
    /// Seconds of play after START the hint stays.
    float showSeconds = 15.0f;

    /// The controls line for `source` under the current control scheme.
    static std::string controlsFor(eng::InputSource source);
    /// The settings key of the series in play whose first level this is; empty for any other level.
    static std::string keyInPlay();

    void onFirstFrame() override;
    void onFrame() override;

private:
    void show(bool on);
    std::string key_;
    double startedAt_ = -1.0;
};

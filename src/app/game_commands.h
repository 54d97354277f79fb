// The game's console commands and the checkpoint autopilot that they share with the demo.
#pragma once

#include <string>

/// Switches the vehicle package's autopilot on at `kmh`; before every frame guideAutopilot()
/// (checkpoint_guidance.h) aims it at the checkpoint guidance target.
void engageCheckpointAutopilot(float kmh);
void disengageCheckpointAutopilot();

/// How the level in play stands, from the outcome flags and the HUD.
struct LevelOutcome {
    bool decided = false;   ///< the finish checkpoint was reached or the level has ended
    bool ended = false;     ///< game over and the level-end object is showing
    bool won = false;       ///< decided, and won
    std::string reason;     ///< failure text of a lost level, empty when won
};
LevelOutcome levelOutcome();

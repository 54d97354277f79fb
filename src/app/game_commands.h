// The game's console commands and the checkpoint autopilot that they share with the demo.
#pragma once

#include <string>

/// Switches the vehicle package's autopilot on at `kmh`; from the next frame on it is aimed at
/// the checkpoint guidance target (CheckPointController::targetCheckPoint) every frame.
void engageCheckpointAutopilot(float kmh);
void disengageCheckpointAutopilot();

/// How the level in play stands, from the outcome flags and the HUD.
struct LevelOutcome {
    bool decided = false;   ///< the finish was reached or the level has ended
    bool ended = false;     ///< game over and the level-end object is showing
    bool won = false;
    std::string reason;     ///< failure text of a lost level, empty when won
};
LevelOutcome levelOutcome();

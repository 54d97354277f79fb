// Checkpoint guidance for the vehicle package's autopilot: the one policy that the console's
// "autopilot on", the headless demo and the end-to-end tests drive a level with.
#pragma once

/// Speed the autopilot rolls through the finish gate at, km/h.
inline constexpr float kFinishApproachKmh = 10.0f;
/// Distance from the finish gate at which it starts to slow down for it, metres.
inline constexpr float kFinishApproachDistance = 45.0f;
/// Speed it rolls into the armed finish line's bay at, km/h (it parks there).
inline constexpr float kParkApproachKmh = 7.0f;
/// Speed it rolls into a pick-up zone at, km/h (it waits there for the load).
inline constexpr float kPickUpApproachKmh = 7.0f;

/// Aims the autopilot at the guidance target (the `target` of the next checkpoint) at
/// `cruiseKmh`. Like a careful driver it comes into the delivery point slowly and stops there:
/// the level freezes the vehicle a second after the finish, and a dead stop from cruising speed
/// would throw the load off the trolley. It also parks in the armed finish line's zone until the
/// level ends, and rolls into a pick-up zone slowly and waits there for the load. Without a
/// checkpoint controller (menu scene, free drive) it has no target and holds the vehicle still.
void guideAutopilot(float cruiseKmh);

/// Switches the autopilot on at `kmh`; before every frame guideAutopilot() aims it at the
/// checkpoint guidance target.
void engageCheckpointAutopilot(float kmh);
void disengageCheckpointAutopilot();

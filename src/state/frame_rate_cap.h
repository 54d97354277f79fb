// The gameplay scenes' frame-rate cap, the player's choice in the settings pop-up: 30 frames a
// second (the default: a steady pace that a weak machine holds and a phone's battery lasts
// with), 60, or none. Kept in the engine's settings store under kKey, 0 meaning no cap.
#pragma once

namespace FrameRateCap {

inline constexpr const char* kKey = "FrameRateCap";
/// The pop-up's three choices, in its order.
inline constexpr int kChoices[] = {30, 60, 0};
inline constexpr int kChoiceCount = 3;
inline constexpr int kDefault = 30;

/// The saved cap; kDefault when none is saved, or when the saved value is none of the choices
/// (logged once per value).
int saved();
/// The index in kChoices of the saved cap.
int savedChoice();
/// Saves choice `index` of kChoices; false (and nothing saved) for an index outside them.
bool choose(int index);
/// The engine's target frame rate for the saved cap (-1: as fast as the machine goes).
int targetFrameRate();

}  // namespace FrameRateCap

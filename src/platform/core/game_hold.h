// The game held under what covers it, as a phone pauses an app while an ad is up. While held,
// game time stands still whatever the time scale, the game's sound is silent (as under the pause
// screen) and behaviours see no input: what holds the game (a full-screen ad) reads the input in
// a frame-start hook. A time scale the game sets meanwhile applies once the hold ends. Engine
// reset ends a hold.
#pragma once

namespace eng {

void holdGame(bool held);
bool gameHeld();

}  // namespace eng

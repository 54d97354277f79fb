// The ways the game runs: in a window, or headless (demo, console script, plain start).
#pragma once

#include <string>

#include "app/options.h"

namespace eng {
class Console;
}

/// Adds the game's own console commands (autopilot, screenshot, ...).
void addGameCommands(eng::Console& console);
/// Loads the scene the run starts in (--scene), false when the run cannot start. A scene that
/// cannot be loaded is said on standard error; with `menuInstead` (in a window) the menu is
/// loaded instead of any other scene, and shows the problem.
bool loadStartScene(const Options& opt, bool menuInstead);
/// Opens the window and runs until it is closed.
int runWindowed(const Options& opt);
/// Runs without window: loads the start scene, then the console script, the demo, the
/// screenshot (drawn offscreen; exit 2 with a message when it cannot be) or a short run.
int runHeadless(const Options& opt, int (*console)(const std::string& file));
/// The headless demo: plays level 1 of the city scene with the autopilot and prints the outcome.
int runDemo();

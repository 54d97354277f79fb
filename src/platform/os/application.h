// Application: leaving the program the way the player expects. quit() asks the engine's main
// loop to stop after the current frame, so scenes unload and files close normally; nothing
// here calls exit().
#pragma once

namespace eng {

class Application {
public:
    static void quit();
    static bool isQuitting();
};

}  // namespace eng

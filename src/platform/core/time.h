// Game time, frame time and real time, as behaviours read them.
//
// Game time and frame time follow the time scale; real time does not. Inside physics hooks the
// frame time is the fixed step (0.02 s) and the game time is the time of that step.
#pragma once

#include <cstdint>

namespace eng {

struct Time {
    static double time();      ///< game seconds since the active scene was loaded
    static float deltaTime();  ///< seconds of game time of this frame (or step)
    static double realTime();  ///< real seconds since start-up, unaffected by the scale
    static float unscaledDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static float fixedDeltaTime();  ///< the physics step, 0.02 s
    static uint64_t frameCount();
    static void setTargetFrameRate(int fps);
    static int targetFrameRate();
    static bool inPhysicsStep();
};

}  // namespace eng

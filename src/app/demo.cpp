// The headless demo: level 1 of the city scene, started from the mission panel and driven by the
// autopilot along the checkpoint chain until the level ends, then one line with the outcome.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/session.h"
#include "level/checkpoint_guidance.h"
#include "level/level_outcome.h"
#include "level/ready_to_go.h"
#include "platform/core/engine.h"
#include "platform/vehicle/autopilot.h"
#include "state/m_constants.h"

namespace {

// Game time the demo waits for a level to end before it gives up on it.
constexpr double kTimeCap = 600.0;

std::string clock(double seconds) {
    const int tenths = static_cast<int>(std::lround(seconds * 10.0));
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d.%d", tenths / 600, tenths / 10 % 60, tenths % 10);
    return text;
}

}  // namespace

int runDemo() {
    eng::Engine& e = eng::engine();
    MConstants::CurrentGameMode = MConstants::GAME_MODES::LEVEL;
    MConstants::CurrentLevelNumber = 1;
    const std::string scene = MConstants::sceneForMode(MConstants::CurrentGameMode);
    std::string err;
    if (!e.loadSceneNow(scene, &err)) {
        std::cerr << "tractor: " << err << "\n";
        return 1;
    }
    e.advance(0.5);  // the mission panel is up and the vehicle has settled on its wheels
    ReadyToGO* start = eng::findObjectOfType<ReadyToGO>();
    if (!start) {
        std::cerr << "tractor: the scene " << scene << " has no start sequence (ReadyToGO)\n";
        return 1;
    }
    start->StartGame();
    engageCheckpointAutopilot(eng::Autopilot::kDefaultSpeed);

    const double startedAt = e.time;
    double decidedAt = -1.0;
    LevelOutcome outcome;
    while (e.time - startedAt < kTimeCap) {
        e.frame(e.fixedFrameTime());
        outcome = LevelOutcome::current();
        if (outcome.decided && decidedAt < 0.0) decidedAt = e.time;
        if (outcome.ended) break;
    }
    disengageCheckpointAutopilot();

    const int level = MConstants::CurrentLevelNumber;
    if (!outcome.ended) {
        std::cout << "Level " << level << ": not finished after " << clock(e.time - startedAt) << "\n";
        return 0;
    }
    if (outcome.won)
        std::cout << "Level " << level << ": won in " << clock(decidedAt - startedAt) << "\n";
    else
        std::cout << "Level " << level << ": lost (" << outcome.reason << ") after " << clock(decidedAt - startedAt)
                  << "\n";
    return 0;
}

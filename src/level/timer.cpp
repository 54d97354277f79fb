/*
 * Adds up play time on the physics steps and turns it into the label's text. resetTime sets the
 * starting values, then onPhysicsStep advances time, derives tempTime from it and has show write
 * it out. When a limit runs out, that same step reports the result to LevelOutcome. Instance holds
 * the Timer created last until that one is destroyed.
 */
#include "level/timer.h"

#include <cmath>
#include <cstdio>

#include "level/level.h"
#include "level/level_outcome.h"
#include "level/levels_manager.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/ui/text.h"
#include "state/m_constants.h"

Timer* Timer::Instance = nullptr;

void Timer::reflect(eng::Reflect<Timer>& r) {
    r.field("timerLabel", &Timer::timerLabel)
        .field("time", &Timer::time)
        .field("tempTime", &Timer::tempTime)
        .field("finishTime", &Timer::finishTime);
    r.op("resetTime", &Timer::resetTime);
}
TRACTOR_REGISTER(Timer);

std::string Timer::clockText(float seconds) {
    // Both parts drop their fraction; minutes of 100 or more simply take three digits.
    const int minutes = static_cast<int>(seconds / 60.0f);
    // A countdown with 0.4 s left already reads "00 : 00" while the level still runs.
    const int secs = static_cast<int>(std::fmod(seconds, 60.0f));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d : %02d", minutes, secs);
    return buf;
}

void Timer::onCreate() { Instance = this; }

void Timer::onDestroy() {
    // A Timer created later may have taken over Instance, which the old one must not clear.
    if (Instance == this) Instance = nullptr;
}

void Timer::onFirstFrame() { resetTime(); }

void Timer::resetTime() {
    MConstants::isTimeOver = false;
    finishTime = -1.0f;
    time = eng::Time::deltaTime();
    const Level* level = LevelsManager::levelInPlay();
    tempTime = (level ? level->time : 0.0f) - time;
    show();
}

void Timer::onPhysicsStep() {
    const Level* level = LevelsManager::levelInPlay();
    if (!level) return;
    if (MConstants::isGameOver || !MConstants::isGameStarted) return;  // the label keeps its text
    time += eng::Time::deltaTime();
    // In any other mode even a timed mission counts up and never runs out.
    const bool levelMode = MConstants::CurrentGameMode == MConstants::GAME_MODES::LEVEL ||
                           MConstants::CurrentGameMode == MConstants::GAME_MODES::MOUNTAIN_LEVELS;
    if (level->isTimedMission && levelMode) {
        tempTime = level->time - time;
        if (tempTime <= 0.0f) {
            tempTime = 0.0f;
            // A survival mission is won by lasting; any other is lost with the time-out text.
            if (!level->isSurvivalMission) MConstants::isTimeOver = true;
            // The return below skips the final show, so the clamped 0 is drawn here.
            show();
            LevelOutcome::end(level->isSurvivalMission, LossCause::TimeOver);
            return;
        }
    } else {
        tempTime = time;
    }
    show();
}

void Timer::show() {
    if (timerLabel) timerLabel->text = clockText(tempTime);
}

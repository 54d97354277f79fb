/*
 * Writes the engine's time scale into a label each frame and lets two buttons switch it between 0
 * and 1.
 */
#include "ads/ad_test_screen.h"

#include <cstdio>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/ui/text.h"

void AdTestScreen::reflect(eng::Reflect<AdTestScreen>& r) {
    r.field("timeLabel", &AdTestScreen::timeLabel);
    r.op("TimeScaleZero", &AdTestScreen::TimeScaleZero).op("TimeScaleOne", &AdTestScreen::TimeScaleOne);
}
TRACTOR_REGISTER(AdTestScreen);

void AdTestScreen::onFrame() {
    if (!timeLabel) return;
    char buf[32];
    // %g drops trailing zeros, so 1.0 reads "time: 1" and 0.5 reads "time: 0.5".
    std::snprintf(buf, sizeof buf, "time: %g", eng::engine().timeScale);
    timeLabel->text = buf;
}

void AdTestScreen::TimeScaleZero() { eng::Time::setTimeScale(0.0f); }
void AdTestScreen::TimeScaleOne() { eng::Time::setTimeScale(1.0f); }

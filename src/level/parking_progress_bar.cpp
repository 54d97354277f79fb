/*
 * Shows how long the vehicle has stood in the finish zone, as a fill derived each frame from the
 * finish line's enterTime.
 */
#include "level/parking_progress_bar.h"

#include <algorithm>

#include "level/finish_line_controller.h"
#include "platform/core/reflect.h"
#include "platform/core/time.h"
#include "platform/ui/image.h"

void ParkingProgressBar::reflect(eng::Reflect<ParkingProgressBar>& r) { r.field("fill", &ParkingProgressBar::fill); }
TRACTOR_REGISTER(ParkingProgressBar);

void ParkingProgressBar::onEnable() {
    if (fill) fill->setFillAmount(0.0f);
}

void ParkingProgressBar::onFrame() {
    const FinishLineController* line = FinishLineController::instance;
    if (!fill || !line) return;
    // Entering at 10.0 s gives 0.75 at 11.5 s; the clamp holds the bar full once the wait is over.
    const float waited = static_cast<float>(eng::Time::time()) - line->enterTime;
    fill->setFillAmount(std::clamp(waited / kWait, 0.0f, 1.0f));
}

/*
 * Keeps the driving controls off until the start button is pressed. The first frame clears
 * isGameStarted and shuts the controls; StartGame sets the flag, hides the panel and runs
 * readyToGo and Counter within the same call. Each of the three is also registered by name, but
 * only StartGame sets the flag and hides the panel.
 */
#include "level/ready_to_go.h"

#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/driving_controls.h"
#include "state/m_constants.h"

void ReadyToGO::reflect(eng::Reflect<ReadyToGO>& r) {
    r.field("TextArray", &ReadyToGO::TextArray)
        .field("blackImage", &ReadyToGO::blackImage)
        .field("drivingControls", &ReadyToGO::drivingControls)
        .field("MissionInfo", &ReadyToGO::MissionInfo)
        .field("startButton", &ReadyToGO::startButton);
    r.op("StartGame", &ReadyToGO::StartGame).op("readyToGo", &ReadyToGO::readyToGo).op("Counter", &ReadyToGO::Counter);
}
TRACTOR_REGISTER(ReadyToGO);

// Looked up again on each use, so the authored controls win and the shared instance is whichever
// exists at that moment. The result can be null, which both callers test.
eng::DrivingControls* ReadyToGO::controls() const {
    return drivingControls ? drivingControls : eng::DrivingControls::instance;
}

void ReadyToGO::onFirstFrame() {
    MConstants::isGameStarted = false;
    if (MissionInfo) MissionInfo->setActive(true);
    if (startButton) eng::ui().setFocus(startButton);
    if (eng::DrivingControls* c = controls()) {
        c->disable();
        c->setEnabled(false);  // no driving input until start is pressed
    }
}

void ReadyToGO::StartGame() {
    MConstants::isGameStarted = true;
    if (MissionInfo) MissionInfo->setActive(false);
    readyToGo();
}

void ReadyToGO::readyToGo() {
    if (blackImage) blackImage->setActive(true);
    Counter();
}

void ReadyToGO::Counter() {
    for (eng::SceneObject* t : TextArray)
        if (t) t->setActive(false);
    if (eng::DrivingControls* c = controls()) {
        // Undoes onFirstFrame in reverse order: the component is enabled first, then enable() is
        // called on it.
        c->setEnabled(true);
        c->enable();
    }
    if (blackImage) blackImage->setActive(false);
}

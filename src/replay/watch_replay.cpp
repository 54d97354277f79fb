/*
 * Shows the button while there is a drive to watch and hands that drive to the viewer on a click.
 * Both steps ask canWatch(), so the button and the click follow the same rule.
 */
#include "replay/watch_replay.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "replay/drive_recorder.h"
#include "replay/replay_viewer.h"

namespace replay {

void WatchReplay::reflect(eng::Reflect<WatchReplay>& r) {
    r.field("button", &WatchReplay::button);
    r.op("Watch", &WatchReplay::Watch);
}
TRACTOR_REGISTER(WatchReplay);

namespace {
bool canWatch() {
    const DriveRecorder* recorder = DriveRecorder::instance;
    return recorder && recorder->lastDrive() && !ReplayViewer::active() && !eng::engine().tape.playing();
}
}  // namespace

void WatchReplay::onFrame() {
    if (button && button->activeSelf() != canWatch()) button->setActive(canWatch());
}

void WatchReplay::Watch() {
    // The click asks again, because the button shows only what held at the last onFrame(); past
    // this test, lastDrive() can be dereferenced.
    if (!canWatch()) return;
    const DriveRecorder* recorder = DriveRecorder::instance;
    std::string why;
    if (!ReplayViewer::watch(*recorder->lastDrive(), recorder->progressAtLastDrive(), &why))
        eng::logWarning("The replay cannot be watched: " + why);
}

}  // namespace replay

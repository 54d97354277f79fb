// WatchReplay: the level-end screen's WATCH REPLAY button. It shows while there is a drive to
// watch (the one that just ended) and a window to watch it in, and starts the replay viewer on
// it, from the progress that drive started with: so the replay ends on the same level-end screen.
#pragma once

#include "platform/core/component.h"

namespace replay {

class WatchReplay : public eng::Component {
    TRACTOR_COMPONENT(WatchReplay)
public:
    /// The button (hidden while there is nothing to watch).
    eng::SceneObject* button = nullptr;

    void onFrame() override;
    /// The button's click.
    void Watch();
};

}  // namespace replay

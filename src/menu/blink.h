// The blinkers' routine: show, 0.3 s, hide, 0.3 s, for as long as the blinker's object is active.
#pragma once

#include "platform/core/routine.h"
#include "platform/ui/graphic.h"

namespace blink {

inline constexpr float kPhaseSeconds = 0.3f;

/// Starts in the visible phase; a missing graphic leaves nothing to blink.
inline eng::Routine run(eng::Graphic* graphic) {
    if (!graphic) co_return;
    for (;;) {
        graphic->setEnabled(true);
        co_await eng::waitSeconds(kPhaseSeconds);
        graphic->setEnabled(false);
        co_await eng::waitSeconds(kPhaseSeconds);
    }
}

}  // namespace blink

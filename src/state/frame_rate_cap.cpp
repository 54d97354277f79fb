/*
 * Turns the stored setting into a cap that is one of kChoices: the other readers go through
 * saved(), which answers kDefault for any other value and leaves the store as it is.
 */
#include "state/frame_rate_cap.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/core/settings.h"

namespace FrameRateCap {

int saved() {
    const int v = eng::settings().getInt(kKey, kDefault);
    if (std::find(std::begin(kChoices), std::end(kChoices), v) != std::end(kChoices)) return v;
    // kDefault is itself a choice, so it can never equal a bad value and the first one is logged.
    static int reported = kDefault;
    if (v != reported) {
        reported = v;
        eng::logWarning(std::string("settings: ") + kKey + " " + std::to_string(v) +
                        " is not 30, 60 or 0 (no cap); the cap is 30");
    }
    return kDefault;
}

int savedChoice() {
    // saved() returns a member of kChoices, so the search finds it: 60 gives 1.
    return static_cast<int>(std::find(std::begin(kChoices), std::end(kChoices), saved()) - std::begin(kChoices));
}

bool choose(int index) {
    if (index < 0 || index >= kChoiceCount) return false;
    eng::settings().setInt(kKey, kChoices[index]);
    eng::settings().save();
    return true;
}

int targetFrameRate() {
    const int cap = saved();
    return cap > 0 ? cap : -1;
}

}  // namespace FrameRateCap

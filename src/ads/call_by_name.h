// Reaching the screens above the advertising code: the menus, the HUD, the level list and the
// analytics senders are found as the live single component of their type and called by
// operation name, the way their authored buttons call them. A screen that is not running is
// skipped, as every caller of an optional manager does.
#pragma once

#include <vector>

#include "platform/core/reflect.h"

namespace adsgame {

/// Calls `op` on the live component of `type`; false when there is none or it has no `op`.
bool callByName(const char* type, const char* op, const std::vector<eng::json>& args = {});

/// The ad analytics event of one ad type ("ADMOB_REWARDED", ...), when the sender is running.
void adAnalysis(const char* adType);

}  // namespace adsgame

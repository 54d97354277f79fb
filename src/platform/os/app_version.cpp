/*
 * Hands out one process-wide version string, built on first call.
 */
#include "platform/os/app_version.h"

namespace eng {

const std::string& applicationVersion() {
    static const std::string v = TRACTOR_VERSION;
    return v;
}

}  // namespace eng

/*
 * Builds the version texts once, at first call, and hands out references that stay valid until the
 * program's static objects are destroyed.
 */
#include "platform/os/app_version.h"

namespace eng {

const std::string& applicationVersion() {
    static const std::string v = TRACTOR_VERSION;
    return v;
}

const std::string& applicationVersionText() {
    static const std::string commit = TRACTOR_COMMIT;
    static const std::string v = applicationVersion() + " (commit " + (commit.empty() ? "not recorded" : commit) + ")";
    return v;
}

}  // namespace eng

// The application's version and the commit it was built from, as the build sets them.
#pragma once

#include <string>

namespace eng {

/// CMake's project version ("1.0.0"): the version text analytics key their events by.
const std::string& applicationVersion();

/// The version and the commit, as --version and the settings show them: "1.0.0 (commit
/// 2caf8e6)", or "1.0.0 (commit not recorded)" for a build from a source without git.
const std::string& applicationVersionText();

}  // namespace eng

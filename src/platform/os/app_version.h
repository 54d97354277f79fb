// The application's version text, as the build sets it (CMake's project version).
#pragma once

#include <string>

namespace eng {

const std::string& applicationVersion();

}  // namespace eng

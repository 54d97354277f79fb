// A setting with a built-in default that an environment variable overrides: the addresses the
// game opens or asks for, so support and tests can point them elsewhere without a rebuild.
#pragma once

#include <cstdlib>
#include <string>

namespace eng {

/// $variable when it is set and not empty, otherwise `fallback`.
inline std::string envSetting(const char* variable, const char* fallback) {
    if (const char* s = std::getenv(variable); s && *s) return s;
    return fallback;
}

}  // namespace eng

// The engine as each test meets it: reset to a fresh process's state, a quiet log, scenes and
// templates from the test fixtures or the game's content, and an empty data folder of the test's
// own. Fixtures call these in their SetUp and TearDown and add what their module needs.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace test_support {

/// The small scenes and templates made for tests.
inline std::filesystem::path fixturesDir() { return TRACTOR_SOURCE_DIR "/tests/fixtures"; }
/// The game's own authored content.
inline std::filesystem::path gameContentDir() { return TRACTOR_SOURCE_DIR "/content"; }

/// The engine as a fresh process has it (no scenes, persistent objects, templates or pending
/// calls; the clock at 0), the log quiet with no recent lines, content read from `content`.
inline void freshEngine(const std::filesystem::path& content = fixturesDir()) {
    eng::engine().reset();
    eng::log().echo = false;
    eng::log().clearRecent();
    eng::engine().contentDir = content;
}

/// An empty folder for the running test alone ("tractor_<kind>_<pid>_<test>" in the temporary
/// folder), set as the data folder.
inline std::filesystem::path freshDataDir(std::string_view kind) {
    std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(test.begin(), test.end(), '/', '_');  // parameterised tests are "Name/Case"
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("tractor_" + std::string(kind) + "_" + std::to_string(::getpid()) + "_" + test);
    std::filesystem::remove_all(dir);
    eng::setDataDir(dir);
    return dir;
}

/// After a test: every behaviour's last hooks run (reset) and its data folder goes.
inline void endTest(const std::filesystem::path& dataDir = {}) {
    eng::engine().reset();
    if (!dataDir.empty()) std::filesystem::remove_all(dataDir);
}

}  // namespace test_support

// The engine log: the terminal gets warnings and errors, and informational lines (meant for the
// log file, such as "Path ...") only when verbose; the file gets every line.
#include "platform/core/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

TEST(Log, TheTerminalGetsInformationOnlyWhenVerboseAndTheFileGetsEveryLine) {
    const auto file = std::filesystem::temp_directory_path() / ("tractor_log_" + std::to_string(::getpid()) + ".log");
    for (const bool verbose : {false, true}) {
        std::filesystem::remove(file);
        eng::Log log;
        log.verbose = verbose;
        log.openFile(file);
        testing::internal::CaptureStderr();
        log.write(eng::LogLevel::Info, "Path /data/GameState.Gd");
        log.write(eng::LogLevel::Warning, "audio: playing silently");
        log.write(eng::LogLevel::Error, "scene: bad file");
        const std::string terminal = testing::internal::GetCapturedStderr();
        log.closeFile();
        const std::string all = "Path /data/GameState.Gd\nwarning: audio: playing silently\nerror: scene: bad file\n";
        EXPECT_EQ(terminal, verbose ? all : "warning: audio: playing silently\nerror: scene: bad file\n");
        std::ostringstream written;
        written << std::ifstream(file).rdbuf();
        EXPECT_EQ(written.str(), all) << "verbose " << verbose;
    }
    std::filesystem::remove(file);
}

// A fresh engine, data folder and event file for each analytics test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ads/ad_constants.h"
#include "platform/analytics/analytics.h"
#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::engine().reset();
        eng::log().echo = false;
        eng::log().clearRecent();
        AdConstants::resetToStart();
        eng::engine().contentDir = TRACTOR_SOURCE_DIR "/tests/fixtures";
        dir_ = std::filesystem::temp_directory_path() /
               ("tractor_analytics_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        eng::setDataDir(dir_);
        eng::analytics().maxFileBytes = 1u << 20;
        eng::analytics().keptFiles = 3;
        eng::analytics().openFile(file());
        eng::analytics().clearRecent();
    }
    void TearDown() override {
        eng::engine().reset();
        eng::analytics().closeFile();
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path file() const { return dir_ / "analytics.jsonl"; }
    bool logged(const std::string& line) const {
        for (const auto& l : eng::log().recent())
            if (l.find(line) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path dir_;
};

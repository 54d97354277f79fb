// A fresh engine, data folder and event file for each analytics test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ads/ad_constants.h"
#include "platform/analytics/analytics.h"
#include "platform/core/data_dir.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "support/engine_fixture.h"

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::freshEngine();
        dir_ = test_support::freshDataDir("analytics");
        eng::analytics().configure(eng::UploadSettings{});
        eng::analytics().setCollector("");
        eng::analytics().setConsent(eng::AnalyticsConsent::Unknown);
        eng::analytics().openFile(file());
        eng::analytics().clearRecent();
    }
    void TearDown() override {
        eng::engine().reset();
        eng::analytics().closeFile();
        test_support::endTest(dir_);
    }

    std::filesystem::path file() const { return dir_ / "analytics.jsonl"; }
    /// The events in the file once the worker has written every one sent so far.
    std::vector<eng::AnalyticsEvent> written(int* skipped = nullptr) const {
        EXPECT_TRUE(eng::analytics().waitUntilWritten());
        return eng::readEventFile(file(), skipped);
    }
    bool logged(const std::string& line) const {
        for (const auto& l : eng::log().recent())
            if (l.find(line) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path dir_;
};

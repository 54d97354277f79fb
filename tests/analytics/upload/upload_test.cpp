// The event file's upload to a collector on 127.0.0.1 that the test starts: whole batches in
// order in the tracking shape; every fault a network brings ends with each event kept exactly
// once by message id; a rejected batch is dropped with one log line; nothing goes before the
// player agrees or after a refusal; quitting does not wait for a slow collector; only https
// leaves this machine, and the log never shows an address's secrets.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "platform/analytics/analytics.h"
#include "platform/core/main_thread_dispatcher.h"
#include "support/engine_fixture.h"
#include "support/loopback_collector.h"

namespace {

using Fault = test_support::LoopbackCollector::Fault;

class Upload : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::freshEngine();
        dir_ = test_support::freshDataDir("upload");
        eng::UploadSettings s;
        s.intervalSeconds = 3600;  // batches go at 50 events or when asked
        s.retrySeconds = 0.01;
        s.retryCapSeconds = 0.05;
        s.timeoutSeconds = 0.5;
        eng::analytics().configure(s);
        eng::analytics().setConsent(eng::AnalyticsConsent::Granted);
        eng::analytics().setCollector(collector_.url());
        ASSERT_TRUE(eng::analytics().openFile(file()));
    }
    void TearDown() override {
        eng::analytics().closeFile();
        eng::analytics().setCollector("");
        eng::analytics().setConsent(eng::AnalyticsConsent::Unknown);
        eng::analytics().configure(eng::UploadSettings{});
        eng::dispatcher().clear();
        test_support::endTest(dir_);
    }

    std::filesystem::path file() const { return dir_ / "analytics.jsonl"; }
    /// Events "e" numbered from `from`.
    static void send(int count, int from = 0) {
        for (int i = from; i < from + count; ++i) eng::analytics().customEvent("e", {{"n", std::to_string(i)}});
    }
    /// The "n" of the collector's distinct events, in order of first arrival.
    std::vector<int> delivered() const {
        std::vector<int> n;
        for (const auto& e : collector_.unique()) n.push_back(std::stoi(e["properties"]["n"].get<std::string>()));
        return n;
    }
    static std::vector<int> upTo(int count) {
        std::vector<int> n(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) n[static_cast<size_t>(i)] = i;
        return n;
    }
    /// Waits until nothing is left to send.
    static bool drained(double seconds = 10.0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        for (;;) {
            if (eng::analytics().waitUntilWritten() && eng::analytics().waitingEvents() == 0) return true;
            if (std::chrono::steady_clock::now() > until) return false;
            eng::analytics().uploadNow();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    static std::vector<std::string> logLines(const std::string& part) {
        eng::dispatcher().drain();
        std::vector<std::string> out;
        for (const auto& l : eng::log().recent())
            if (l.find(part) != std::string::npos) out.push_back(l);
        return out;
    }

    test_support::LoopbackCollector collector_;
    std::filesystem::path dir_;
};

TEST_F(Upload, BatchesArriveWholeAndInOrderInTheTrackingShape) {
    eng::analytics().setCollector(collector_.url("writekey:"));
    send(120);
    ASSERT_TRUE(collector_.waitForUnique(100, 10.0));  // two batches of 50 go without being asked
    eng::analytics().uploadNow();
    ASSERT_TRUE(collector_.waitForUnique(120, 10.0));
    EXPECT_EQ(delivered(), upTo(120));

    const auto requests = collector_.received();
    ASSERT_EQ(requests.size(), 3u);
    std::vector<size_t> sizes;
    for (const auto& r : requests) {
        sizes.push_back(r.body["batch"].size());
        EXPECT_EQ(r.contentEncoding, "gzip");
        EXPECT_EQ(r.contentType, "application/json");
        EXPECT_EQ(r.authorization, "Basic d3JpdGVrZXk6");  // "writekey:", as the tracking APIs take a key
        EXPECT_TRUE(r.body["sentAt"].is_string());
    }
    EXPECT_EQ(sizes, (std::vector<size_t>{50, 50, 20}));

    std::ifstream idFile(dir_ / "install_id");
    std::string installId;
    std::getline(idFile, installId);
    EXPECT_EQ(installId.size(), 36u);
    std::set<std::string> ids;
    for (const auto& e : collector_.kept()) {
        EXPECT_EQ(e["type"], "track");
        EXPECT_EQ(e["event"], "e");
        EXPECT_EQ(e["anonymousId"], installId);
        EXPECT_EQ(e["timestamp"].get<std::string>().size(), 24u);
        EXPECT_EQ(e["context"]["sessionId"], eng::analytics().sessionId());
        EXPECT_EQ(e["context"]["app"]["name"], "Tractor Cargo");
        EXPECT_TRUE(e["context"]["os"]["name"].is_string());
        EXPECT_EQ(e["context"]["device"]["type"], "desktop");
        ids.insert(e["messageId"].get<std::string>());
    }
    EXPECT_EQ(ids.size(), 120u);
    // Everything taken: the queue is empty again.
    ASSERT_TRUE(drained());
    EXPECT_EQ(std::filesystem::file_size(file()), 0u);
    EXPECT_EQ(eng::analytics().stats().eventsSent, 120u);
}

struct FaultCase {
    const char* name;
    std::vector<Fault> faults;
};

class UploadFault : public Upload, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(UploadFault, EndsWithEveryEventKeptExactlyOnceByMessageId) {
    collector_.script(GetParam().faults);
    send(75);
    eng::analytics().uploadNow();
    ASSERT_TRUE(drained());
    EXPECT_EQ(delivered(), upTo(75));
    const auto& faults = GetParam().faults;
    EXPECT_EQ(eng::analytics().stats().failures,
              static_cast<std::uint64_t>(faults.size() - std::count(faults.begin(), faults.end(), Fault::None)));
    EXPECT_EQ(eng::analytics().stats().eventsRejected, 0u);
}

INSTANTIATE_TEST_SUITE_P(Faults, UploadFault,
                         ::testing::Values(FaultCase{"ServerError", {Fault::ServerError, Fault::ServerError}},
                                           FaultCase{"TooManyRequests", {Fault::TooManyRequests}},
                                           // Kept by the collector, answered after the time-out: sent again.
                                           FaultCase{"Slow", {Fault::Slow}},
                                           FaultCase{"CloseMidBody", {Fault::CloseMidBody, Fault::CloseMidBody}},
                                           FaultCase{"CloseBeforeAnswer", {Fault::CloseBeforeAnswer}},
                                           FaultCase{"Mixed",
                                                     {Fault::None, Fault::ServerError, Fault::CloseBeforeAnswer,
                                                      Fault::Slow, Fault::TooManyRequests}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Upload, ARefusedConnectionIsTriedAgainUntilTheCollectorListens) {
    const int port = test_support::LoopbackCollector::freePort();
    eng::analytics().setCollector("http://127.0.0.1:" + std::to_string(port) + "/v1/batch");
    send(30);
    eng::analytics().uploadNow();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (eng::analytics().stats().failures < 3 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(eng::analytics().stats().failures, 3u);
    EXPECT_EQ(logLines("Analytics: upload failed").size(), 1u) << "one line for a run of failures";

    test_support::LoopbackCollector late(port);
    ASSERT_TRUE(drained());
    std::vector<int> n;
    for (const auto& e : late.unique()) n.push_back(std::stoi(e["properties"]["n"].get<std::string>()));
    EXPECT_EQ(n, upTo(30));
    EXPECT_EQ(logLines("Analytics: uploads work again").size(), 1u);
}

TEST_F(Upload, ABatchTheCollectorRejectsIsDroppedWithOneLogLine) {
    collector_.script({Fault::BadRequest});
    send(10);
    eng::analytics().uploadNow();
    ASSERT_TRUE(drained());
    EXPECT_EQ(eng::analytics().stats().eventsRejected, 10u);
    const auto lines = logLines("Analytics: the collector refused");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("a batch of 10 events (HTTP 400)"), std::string::npos) << lines[0];
    // The next events go as usual.
    send(5, 10);
    ASSERT_TRUE(drained());
    EXPECT_EQ(delivered(), (std::vector<int>{10, 11, 12, 13, 14}));
}

TEST_F(Upload, NothingGoesBeforeThePlayerAgrees) {
    eng::analytics().setConsent(eng::AnalyticsConsent::Unknown);
    send(60);
    eng::analytics().uploadNow();
    ASSERT_TRUE(eng::analytics().waitUntilWritten());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(collector_.requests(), 0);
    EXPECT_EQ(eng::readEventFile(file()).size(), 60u) << "kept in the file meanwhile";

    eng::analytics().setConsent(eng::AnalyticsConsent::Granted);
    ASSERT_TRUE(drained());
    EXPECT_EQ(delivered(), upTo(60));
}

TEST_F(Upload, ARefusalStopsUploadsAndDeletesTheQueue) {
    send(50);
    ASSERT_TRUE(drained());
    send(20, 50);
    ASSERT_TRUE(eng::analytics().waitUntilWritten());
    ASSERT_TRUE(std::filesystem::exists(dir_ / "install_id"));
    const int before = collector_.requests();

    eng::analytics().setConsent(eng::AnalyticsConsent::Refused);
    send(60, 70);
    eng::analytics().uploadNow();
    ASSERT_TRUE(eng::analytics().waitUntilWritten());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(collector_.requests(), before);
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_FALSE(std::filesystem::exists(file().string() + ".cursor"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "install_id"));
    EXPECT_EQ(eng::analytics().recent().back().params.at("n"), "129") << "still counted in memory";

    // Agreeing again later starts afresh: only events sent after it go, under a new install id.
    const std::string oldId = collector_.kept().front()["anonymousId"];
    eng::analytics().setConsent(eng::AnalyticsConsent::Granted);
    send(3, 200);
    ASSERT_TRUE(drained());
    const auto all = delivered();
    EXPECT_EQ(std::vector<int>(all.begin() + 50, all.end()), (std::vector<int>{200, 201, 202}));
    EXPECT_NE(collector_.kept().back()["anonymousId"], oldId);
}

TEST_F(Upload, QuittingWaitsForASlowCollectorNoLongerThanItsBudget) {
    eng::UploadSettings s = eng::analytics().settings();
    s.timeoutSeconds = 30;
    eng::analytics().configure(s);
    collector_.script({Fault::Slow});
    collector_.slowSeconds = 30;
    send(10);
    ASSERT_TRUE(eng::analytics().waitUntilWritten());
    const auto start = std::chrono::steady_clock::now();
    eng::analytics().shutdown(0.2);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(took, 5.0) << "quit waited for the collector's answer";
    EXPECT_EQ(collector_.requests(), 1);
    // Left for the next run, which sends them.
    collector_.slowSeconds = 0;
    ASSERT_TRUE(eng::analytics().openFile(file()));
    ASSERT_TRUE(drained());
    EXPECT_EQ(delivered(), upTo(10));
}

TEST(UploadAddress, OnlyHttpsLeavesThisMachineAndTheLogShowsNoSecrets) {
    test_support::freshEngine();
    // Consent stays unknown and nothing is sent: these addresses are only judged, never reached.
    const struct {
        const char* url;
        bool taken;
    } cases[] = {
        {"https://KEYID:s3cret@collector.example/v1/batch?key=abc123", true},
        {"https://collector.example:8443/v1/batch", true},
        {"http://127.0.0.1:9/v1/batch", true},
        {"http://127.3.4.5/v1/batch", true},
        {"http://localhost:8080/v1/batch", true},
        {"http://[::1]:8080/v1/batch", true},
        {"http://KEYID:s3cret@collector.example/v1/batch?key=abc123", false},
        {"http://10.0.0.2/v1/batch", false},
        {"ftp://KEYID:s3cret@collector.example/", false},
        {"collector.example/v1/batch?key=abc123", false},
        {"", true},
    };
    for (const auto& c : cases) {
        eng::log().clearRecent();
        EXPECT_EQ(eng::analytics().setCollector(c.url), c.taken) << c.url;
        for (const auto& line : eng::log().recent()) {
            for (const char* secret : {"KEYID", "s3cret", "abc123"})
                EXPECT_EQ(line.find(secret), std::string::npos) << line;
            if (std::string(c.url).find("collector.example") != std::string::npos && c.taken) {
                EXPECT_NE(line.find("https://collector.example"), std::string::npos) << line;
            }
        }
    }
    eng::analytics().setCollector("");
}

}  // namespace

// The engine's custom events: one JSON object per line in the data folder, appended across runs,
// a torn last line costs only itself, the file rotates at its size limit, and a file that cannot
// be written leaves the events in memory.
#include <sys/stat.h>

#include <fstream>

#include "analytics_fixture.h"

namespace {

std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(AnalyticsTest, EachEventIsOneLineWithTimeSessionNameAndParameters) {
    eng::analytics().customEvent("level_start", {{"level_index", "3"}});
    eng::analytics().customEvent("", {});
    const std::string text = readAll(file());
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 2);
    EXPECT_EQ(text.substr(0, 9), "{\"time\":\"");

    const auto events = eng::readEventFile(file());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "level_start");
    EXPECT_EQ(events[0].params, (eng::AnalyticsParams{{"level_index", "3"}}));
    EXPECT_EQ(events[0].session, eng::analytics().sessionId());
    EXPECT_EQ(events[0].time.size(), 24u) << events[0].time;  // 2024-05-01T12:34:56.789Z
    EXPECT_EQ(events[0].time.back(), 'Z');
    EXPECT_EQ(events[1].name, "");
    EXPECT_TRUE(events[1].params.empty());

    ASSERT_EQ(eng::analytics().recent().size(), 2u);
    EXPECT_EQ(eng::analytics().recent().back().name, "");
}

TEST_F(AnalyticsTest, ARunAppendsToTheFileOfEarlierRunsUnderItsOwnSession) {
    eng::analytics().customEvent("MainMenuPlay");
    const std::string first = eng::analytics().sessionId();
    eng::analytics().closeFile();
    eng::analytics().newSession();
    ASSERT_TRUE(eng::analytics().openFile(file()));
    eng::analytics().customEvent("PauseExit");
    const auto events = eng::readEventFile(file());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].session, first);
    EXPECT_NE(events[1].session, first);
    EXPECT_EQ(events[1].name, "PauseExit");
}

TEST_F(AnalyticsTest, ALineTornByACrashIsTheOnlyOneLost) {
    eng::analytics().customEvent("FB");
    eng::analytics().closeFile();
    {
        std::ofstream torn(file(), std::ios::app | std::ios::binary);
        torn << "{\"time\":\"2024-05-01T1";  // the process died here
    }
    ASSERT_TRUE(eng::analytics().openFile(file()));
    eng::analytics().customEvent("Youtube");
    int skipped = 0;
    const auto events = eng::readEventFile(file(), &skipped);
    EXPECT_EQ(skipped, 1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "FB");
    EXPECT_EQ(events[1].name, "Youtube");
}

TEST_F(AnalyticsTest, TheFileRotatesAtItsSizeLimitKeepingTheNewestFiles) {
    eng::analytics().maxFileBytes = 1000;
    eng::analytics().keptFiles = 2;
    for (int i = 0; i < 60; ++i) eng::analytics().customEvent("level_start", {{"level_index", std::to_string(i)}});

    const std::filesystem::path one = file().string() + ".1", two = file().string() + ".2";
    const std::filesystem::path three = file().string() + ".3";
    ASSERT_TRUE(std::filesystem::exists(one));
    ASSERT_TRUE(std::filesystem::exists(two));
    EXPECT_FALSE(std::filesystem::exists(three));
    std::vector<eng::AnalyticsEvent> all;
    for (const auto& p : {two, one, file()}) {
        EXPECT_LE(std::filesystem::file_size(p), 1000u) << p;
        int skipped = 0;
        for (auto& e : eng::readEventFile(p, &skipped)) all.push_back(e);
        EXPECT_EQ(skipped, 0) << p;
    }
    // The newest events are all there, in order, up to the last one sent.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back().params.at("level_index"), "59");
    const int firstKept = std::stoi(all.front().params.at("level_index"));
    EXPECT_GT(firstKept, 0);
    for (size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(all[i].params.at("level_index"), std::to_string(firstKept + int(i)));
}

TEST_F(AnalyticsTest, TextsThatAreNotUtf8AreWrittenNotDropped) {
    eng::analytics().customEvent("SelectMode", {{"GameMode", std::string("\xff\xfe", 2)}});
    const auto events = eng::readEventFile(file());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "SelectMode");
    EXPECT_FALSE(events[0].params.at("GameMode").empty());
}

TEST_F(AnalyticsTest, AFileThatCannotBeOpenedKeepsEventsInMemoryWithOneLogLine) {
    std::filesystem::create_directories(dir_ / "blocked.jsonl");  // a folder where the file should be
    EXPECT_FALSE(eng::analytics().openFile(dir_ / "blocked.jsonl"));
    EXPECT_TRUE(logged("Analytics: cannot open"));
    EXPECT_FALSE(eng::analytics().customEvent("Rate Us"));
    ASSERT_EQ(eng::analytics().recent().size(), 1u);
    EXPECT_EQ(eng::analytics().recent().back().name, "Rate Us");
}

TEST_F(AnalyticsTest, AFifoAtTheFileIsRefusedSoNoEventWaitsForAReader) {
    eng::analytics().closeFile();
    std::filesystem::remove(file());
    ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
    EXPECT_FALSE(eng::analytics().openFile(file()));
    for (int i = 0; i < 2000; ++i)
        eng::analytics().customEvent("an event line of about 120 bytes, past a pipe's 64 KiB");
    EXPECT_EQ(eng::analytics().recent().size(), 2000u);
    EXPECT_TRUE(logged("Analytics: cannot open " + file().string() + ": it is a FIFO, not a regular file"));
}

TEST_F(AnalyticsTest, LinesThatAreNotEventsAreRejected) {
    for (const char* line :
         {"", "[]", "{\"name\":\"x\"}", "{\"time\":\"t\",\"session\":\"s\",\"name\":1,\"params\":{}}",
          "{\"time\":\"t\",\"session\":\"s\",\"name\":\"x\",\"params\":{\"a\":1}}", "{not json"})
        EXPECT_FALSE(eng::parseEventLine(line)) << line;
    EXPECT_TRUE(eng::parseEventLine("{\"time\":\"t\",\"session\":\"s\",\"name\":\"x\",\"params\":{\"a\":\"1\"}}"));
}

TEST_F(AnalyticsTest, ParameterMapsReadFromJsonTakeNumbersAsText) {
    eng::AnalyticsParams p;
    eng::NoRefs refs;
    eng::Codec<eng::AnalyticsParams>::read(p, eng::json::parse(R"({"level_index": 4, "Enviroment": "2", "on": true})"),
                                           refs);
    EXPECT_EQ(p, (eng::AnalyticsParams{{"level_index", "4"}, {"Enviroment", "2"}, {"on", "true"}}));
    EXPECT_THROW(eng::Codec<eng::AnalyticsParams>::read(p, eng::json::parse(R"({"a": [1]})"), refs), eng::ReflectError);
    EXPECT_THROW(eng::Codec<eng::AnalyticsParams>::read(p, eng::json::parse("[]"), refs), eng::ReflectError);
}

}  // namespace

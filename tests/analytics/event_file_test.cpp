// The engine's custom events: one JSON object per line in the data folder, appended across runs,
// a torn last line costs only itself, the file keeps to its bound by dropping the oldest events,
// and a file that cannot be opened leaves the events in memory.
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "analytics_fixture.h"

namespace {

// Sends events through the shared analytics object and reads the file back, raw through readAll or
// parsed through readEventFile. The file is mostly still open for writing when it is read, so an
// event must have reached it by the time customEvent returns. The last tests call the line parser
// and the parameter reader directly.
std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(AnalyticsTest, EachEventIsOneLineWithTimeSessionNameAndParameters) {
    eng::analytics().customEvent("level_start", {{"level_index", "3"}});
    eng::analytics().customEvent("", {});
    ASSERT_TRUE(eng::analytics().waitUntilWritten());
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
    // Each has a message id of its own: a random UUID.
    EXPECT_EQ(events[0].id.size(), 36u) << events[0].id;
    EXPECT_EQ(events[0].id[14], '4') << events[0].id;
    EXPECT_NE(events[0].id, events[1].id);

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
    const auto events = written();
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
    const auto events = written(&skipped);
    EXPECT_EQ(skipped, 1);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "FB");
    EXPECT_EQ(events[1].name, "Youtube");
}

TEST_F(AnalyticsTest, TheFileKeepsToItsBoundDroppingTheOldestEventsAndCountingThem) {
    eng::UploadSettings s;
    s.maxQueueBytes = 20000;
    eng::analytics().configure(s);
    const int sent = 600;  // about 150 bytes each: four and a half times the bound
    for (int i = 0; i < sent; ++i) {
        eng::analytics().customEvent("level_start", {{"level_index", std::to_string(i)}});
        if (i % 50 == 49) {
            ASSERT_TRUE(eng::analytics().waitUntilWritten());  // in several writes
        }
    }
    int skipped = 0;
    const auto events = written(&skipped);
    EXPECT_EQ(skipped, 0);
    EXPECT_LE(std::filesystem::file_size(file()), 20000u);
    // The newest events are all there, in order, up to the last one sent; each drop left a line
    // with its count, and the counts and the events kept add up to every event sent.
    int kept = 0, dropped = 0, next = -1;
    for (const auto& e : events) {
        if (e.name == "analytics_dropped") {
            dropped += std::stoi(e.params.at("count"));
            continue;
        }
        const int n = std::stoi(e.params.at("level_index"));
        if (next >= 0) {
            EXPECT_EQ(n, next);
        }
        next = n + 1;
        ++kept;
    }
    EXPECT_EQ(next, sent);
    EXPECT_GT(dropped, 0);
    EXPECT_EQ(kept + dropped, sent);
    EXPECT_EQ(eng::analytics().stats().eventsDropped, static_cast<std::uint64_t>(sent - kept));
}

TEST_F(AnalyticsTest, TextsThatAreNotUtf8AreWrittenNotDropped) {
    eng::analytics().customEvent("SelectMode", {{"GameMode", std::string("\xff\xfe", 2)}});
    const auto events = written();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "SelectMode");
    EXPECT_FALSE(events[0].params.at("GameMode").empty());
}

TEST_F(AnalyticsTest, AFileThatCannotBeOpenedKeepsEventsInMemoryWithOneLogLine) {
    // Only a regular file is taken: a folder or a link (never written through) in its place is
    // refused (a FIFO has its own test below).
    const std::filesystem::path target = dir_ / "elsewhere.txt";
    std::ofstream(target) << "not ours\n";
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    } cases[] = {
        {"folder", [](const auto& p) { std::filesystem::create_directories(p); }},
        {"link", [&](const auto& p) { std::filesystem::create_symlink(target, p); }},
    };
    for (const auto& c : cases) {
        const std::filesystem::path p = dir_ / (std::string(c.name) + ".jsonl");
        c.make(p);
        eng::log().clearRecent();
        eng::analytics().clearRecent();
        EXPECT_FALSE(eng::analytics().openFile(p)) << c.name;
        EXPECT_TRUE(logged("Analytics: cannot open")) << c.name;
        EXPECT_FALSE(eng::analytics().customEvent("Rate Us")) << c.name;
        ASSERT_EQ(eng::analytics().recent().size(), 1u);
        EXPECT_EQ(eng::analytics().recent().back().name, "Rate Us");
    }
    EXPECT_EQ(readAll(target), "not ours\n");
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

TEST_F(AnalyticsTest, ALineOfAnOlderBuildGetsTheSameIdEveryTimeItIsRead) {
    // Lines written before events had ids: a copy sent twice must carry one id for the collector
    // to drop it, and two different lines must not share one.
    const char* a = "{\"time\":\"t\",\"session\":\"s\",\"name\":\"x\",\"params\":{\"a\":\"1\"}}";
    const char* b = "{\"time\":\"t\",\"session\":\"s\",\"name\":\"x\",\"params\":{\"a\":\"2\"}}";
    const auto first = eng::parseEventLine(a), again = eng::parseEventLine(a), other = eng::parseEventLine(b);
    ASSERT_TRUE(first && again && other);
    EXPECT_EQ(first->id.size(), 36u);
    EXPECT_EQ(first->id, again->id);
    EXPECT_NE(first->id, other->id);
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

// Our reader and writer against the reference formatter (Mono's BinaryFormatter).
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdio>

#include "serializer/peer.h"
#include "serializer/records.h"

namespace nrbf_test {
namespace {

namespace nrbf = eng::nrbf;
using Bytes = std::vector<std::uint8_t>;

class Interop : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests may use `peer` without
    // a check. A machine without Mono therefore fails these tests with the reason and does not
    // pass over them silently.
    void SetUp() override {
        peer = Peer::get();
        if (!peer) GTEST_FAIL() << Peer::error();
    }
    // Not owned: it points to the one Peer that lives until the program ends.
    const Peer* peer = nullptr;
};

/// Fails with the first differing offset and the bytes around it.
void expectSameBytes(const Bytes& ours, const Bytes& theirs, const std::string& what) {
    // After the loop `i` is the length of the common prefix. If one side is a prefix of the other,
    // `i` equals the shorter size and still marks the first difference.
    std::size_t i = 0;
    while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i]) ++i;
    if (i == ours.size() && i == theirs.size()) return;
    const auto hex = [&](const Bytes& b) {
        std::string s;
        char buf[4];
        // Shows up to 16 bytes before the offset and 16 from it on: a difference at 20 prints
        // bytes 4 to 35. The test for i < 16 keeps the unsigned subtraction from wrapping. Each
        // byte takes three characters, which with the terminator fill `buf`.
        for (std::size_t k = i < 16 ? 0 : i - 16; k < b.size() && k < i + 16; ++k) {
            std::snprintf(buf, sizeof buf, "%02x ", b[k]);
            s += buf;
        }
        return s;
    };
    ADD_FAILURE() << what << ": our bytes differ from the formatter's at offset " << i << " (sizes " << ours.size()
                  << " and " << theirs.size() << ")\n ours:   " << hex(ours) << "\n theirs: " << hex(theirs);
}

// Puts the ends of the int and float ranges into a save, among them the smallest denormal. Two
// cars are needed because the code below writes to index 1.
PlayerDataSerializeable extremeSave() {
    PlayerDataSerializeable s = sampleSave(2, 1);
    s.PlayerGold = INT_MIN;
    s.PlayerCash = -1;
    s.BestTime = FLT_MAX;
    s.SensitivityValue = -3e38f;
    s.CarsList[0].Speed = FLT_TRUE_MIN;
    s.CarsList[1].N2O = -FLT_MIN;
    return s;
}

struct SaveShape {
    const char* name;
    int cars;
    int environments;
};

// Capacities as Add() leaves them: 0, 4 (1 to 4 elements), 8, 16.
const SaveShape kSaveShapes[] = {
    {"typical 5 cars 3 environments", 5, 3},
    {"empty lists", 0, 0},
    {"one element each", 1, 1},
    {"full capacity", 4, 8},
    {"capacity 16", 9, 2},
};

// Repeated links stand both side by side and apart, which matters for the ids the formatter gives
// out. The third shape has quotes, backslashes, a line break and characters outside ASCII, which
// also have to survive the text form used to talk to the peer.
const std::vector<std::vector<std::string>> kPromoShapes = {
    {"https://play.example/a", "https://play.example/b", "https://play.example/a", "https://play.example/c"},
    {"", "x", "", "", "x", "y"},
    {"Zürich \"quoted\" back\\slash ✓ 🚜", "line\nbreak"},
    {},
};

TEST_F(Interop, FormatterSavesLoadFieldForField) {
    struct Case {
        const char* name;
        PlayerDataSerializeable save;
        std::string extra;  // text lines only the peer uses
    };
    // The capacity lines change only how many empty slots the formatter writes; the expected
    // record stays the same. Two cars in a capacity of 300 leave 298 empty slots, more than a null
    // run with a one-byte count can cover.
    const Case cases[] = {
        {"typical", sampleSave(5, 3), ""},
        {"empty lists", sampleSave(0, 0), ""},
        {"one element each", sampleSave(1, 1), ""},
        {"capacity above size", sampleSave(2, 3), "CarsList.Capacity=300\nenvioronmentList.Capacity=5\n"},
        {"capacity equal to size", sampleSave(5, 3), "CarsList.Capacity=5\nenvioronmentList.Capacity=3\n"},
        {"empty list with capacity", sampleSave(0, 1), "CarsList.Capacity=7\n"},
        {"extreme values", extremeSave(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The extra lines come after the text of the save, so the record is already described when
        // they set a capacity.
        const Bytes bytes = peer->write(Build::Game, "save", toText(c.save) + c.extra);
        std::vector<std::string> warnings;
        EXPECT_EQ(nrbf::decode<PlayerDataSerializeable>(bytes, &warnings), c.save);
        // gtest evaluates the streamed part only when the check fails, so front() is not called on
        // an empty vector.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
    }
}

// Stricter than reading each other's files: ids, the order of records and null runs all have to
// agree with the formatter.
TEST_F(Interop, WriterMatchesFormatterBytes) {
    for (const SaveShape& s : kSaveShapes) {
        const PlayerDataSerializeable save = sampleSave(s.cars, s.environments);
        expectSameBytes(nrbf::encode(save), peer->write(Build::Game, "save", toText(save)), s.name);
    }
    expectSameBytes(nrbf::encode(extremeSave()), peer->write(Build::Game, "save", toText(extremeSave())),
                    "extreme values");
    for (const auto& links : kPromoShapes) {
        const PromoDataSrialized promo = samplePromo(links);
        expectSameBytes(nrbf::encode(promo), peer->write(Build::Game, "promo", toText(promo)),
                        "promo with " + std::to_string(links.size()) + " links");
    }
}

// Lists of one element type: the second list's record refers to the first's metadata, empty
// lists share one empty array, and every repeated lookup of a string or of that array skips an
// id, unless the same object was looked up just before.
TEST_F(Interop, WriterMatchesFormatterOnSharedListParts) {
    struct Case {
        const char* name;
        EnvironmentLists lists;
    };
    // The position of the filled list varies, since what a later list can refer back to depends on
    // which lists came before it.
    const Case cases[] = {
        {"all empty", {{}, "", {}, {}}},
        {"empty, filled, empty", {{}, "note", sampleEnvironments(2, 1), {}}},
        {"filled, empty, empty", {sampleEnvironments(5, 1), "n", {}, {}}},
        {"all filled", {sampleEnvironments(1, 1), "note", sampleEnvironments(4, 2), sampleEnvironments(3, 6)}},
    };
    for (const Case& c : cases) {
        expectSameBytes(nrbf::encode(c.lists), peer->write(Build::Game, "lists", toText(c.lists)), c.name);
    }
}

TEST_F(Interop, FormatterReadsOurFiles) {
    for (const SaveShape& s : kSaveShapes) {
        SCOPED_TRACE(s.name);
        const PlayerDataSerializeable save = sampleSave(s.cars, s.environments);
        // The save goes through our writer, the formatter's reader and the peer's text output, and
        // is then parsed back. Comparing records and not text keeps the check independent of how
        // the peer lays out its lines.
        EXPECT_EQ(fromText<PlayerDataSerializeable>(peer->read(Build::Game, "save", nrbf::encode(save))), save);
    }
    const PlayerDataSerializeable extreme = extremeSave();
    EXPECT_EQ(fromText<PlayerDataSerializeable>(peer->read(Build::Game, "save", nrbf::encode(extreme))), extreme);
    for (const auto& links : kPromoShapes) {
        const PromoDataSrialized promo = samplePromo(links);
        EXPECT_EQ(fromText<PromoDataSrialized>(peer->read(Build::Game, "promo", nrbf::encode(promo))), promo);
    }
    const EnvironmentLists lists{{}, "n", sampleEnvironments(3, 1), {}};
    EXPECT_EQ(fromText<EnvironmentLists>(peer->read(Build::Game, "lists", nrbf::encode(lists))), lists);
}

TEST_F(Interop, SaveOfAnotherBuildLoads) {
    const PlayerDataSerializeable save = sampleSave(5, 3);
    const Bytes bytes = peer->write(Build::Other, "save", toText(save));
    const std::string text(bytes.begin(), bytes.end());
    // Confirms that the file really came from the other assembly. Without this the rest could pass
    // on a file of the usual build and prove nothing.
    ASSERT_NE(text.find("OtherBuild, Version=2.1.0.0, Culture=neutral, PublicKeyToken=null"), std::string::npos);

    // That build declares PlayerEnvironment's members in another order.
    const nrbf::Object root = nrbf::read(bytes).root;
    // Each step assumes the expected kind and a list that is not empty; the three environments of
    // sampleSave(5, 3) provide that. `env` refers into `root`, which has to outlive it.
    const auto& env = *root.find("envioronmentList")->value.get<nrbf::List>()->items[0].get<nrbf::Object>();
    EXPECT_EQ(env.members[0].name, "isLocked");

    std::vector<std::string> warnings;
    // The order of members differs, yet the same record comes out with no warning, because members
    // are matched by name.
    EXPECT_EQ(nrbf::decode<PlayerDataSerializeable>(bytes, &warnings), save);
    EXPECT_TRUE(warnings.empty());
}

TEST_F(Interop, NullLinkReadsAsEmpty) {
    const PromoDataSrialized promo = samplePromo({"a", "b"});
    std::string text = toText(promo);
    // The 12 characters replaced are exactly gameLink="b": eight for the name, one for the equals
    // sign, three for the quoted letter. The other link is "a", so the search finds only the
    // second entry.
    text.replace(text.find("gameLink=\"b\""), 12, "gameLink=null");
    const auto read = nrbf::decode<PromoDataSrialized>(peer->write(Build::Game, "promo", text));
    EXPECT_EQ(read.PromoListList.at(1).gameLink, "");
    EXPECT_EQ(read.PromoListList.at(0).gameLink, "a");
}

TEST_F(Interop, NullListOrElementIsAnError) {
    const std::string text = toText(sampleSave(3, 1));
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    std::string nullList;
    std::string nullElement;
    // Splits the text into lines that keep their line break and filters each into two variants.
    // toText has to end every line, the last one too, with a line break, as `end` is computed from
    // it.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at) + 1;
        const std::string line = text.substr(at, end - at);
        at = end;
        // rfind with position 0 tests for a prefix. This variant loses every CarsList line, so the
        // peer never fills the list; the next one loses only the members of element 1, which is
        // then set to null explicitly.
        if (line.rfind("CarsList", 0) != 0) nullList += line;
        if (line.rfind("CarsList[1].", 0) != 0) nullElement += line;
    }
    nullElement += "CarsList[1]=null\n";
    const Case cases[] = {
        {"null list", nullList, "PlayerDataSerializeable.CarsList is null"},
        {"null element", nullElement, "PlayerDataSerializeable.CarsList holds a null element"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes bytes = peer->write(Build::Game, "save", c.text);
        // Separates the two layers: a null is legal in a graph, so only decoding into the record
        // may refuse it.
        EXPECT_NO_THROW(nrbf::read(bytes));  // the graph itself is sound
        try {
            nrbf::decode<PlayerDataSerializeable>(bytes);
            ADD_FAILURE() << "no error";
        } catch (const nrbf::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace nrbf_test

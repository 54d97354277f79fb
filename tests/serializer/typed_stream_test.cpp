// The typed fast path (nrbf_typed_stream.h) against the general writer and reader: the same bytes
// for a table of records, the same values read back, and no stream it accepts that the general
// reader would read otherwise or refuse.
#include <gtest/gtest.h>

#include <optional>

#include "platform/serializer/nrbf_record.h"
#include "serializer/records.h"

namespace nrbf_test {
namespace {

namespace nrbf = eng::nrbf;

/// Three lists of one element type: shared list metadata, one shared empty array, and the id
/// counter's quirk for the same array looked up twice in a row.
struct ThreeLists {
    std::vector<PlayerEnvironment> First;
    std::int32_t Count = 0;
    std::vector<PlayerEnvironment> Second;
    std::vector<PlayerEnvironment> Third;
};

inline auto nrbfRecord(nrbf::Tag<ThreeLists>) {
    using nrbf::field;
    using L = ThreeLists;
    return nrbf::record("ThreeLists", field("First", &L::First), field("Count", &L::Count), field("Second", &L::Second),
                        field("Third", &L::Third));
}

template <class T>
void expectSameAsGeneral(const T& value, const std::string& what) {
    const std::optional<std::vector<std::uint8_t>> fast = nrbf::fast::encode(value, nrbf::kGameLibrary);
    ASSERT_TRUE(fast.has_value()) << what;
    const std::vector<std::uint8_t> general = nrbf::write(nrbf::toObject(value));
    EXPECT_EQ(*fast, general) << what;
    const std::optional<T> back = nrbf::fast::decode<T>(general);
    ASSERT_TRUE(back.has_value()) << what;
    EXPECT_EQ(nrbf::toObject(*back), nrbf::read(general).root) << what;
}

TEST(TypedStream, WritesTheGeneralWritersBytesAndReadsThemBack) {
    for (const auto& [cars, environments] :
         std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 3}, {4, 3}, {5, 3}, {9, 2}, {17, 1}, {300, 5}}) {
        expectSameAsGeneral(sampleSave(cars, environments),
                            std::to_string(cars) + " cars, " + std::to_string(environments) + " environments");
    }
    struct Case {
        int first, second, third;
    };
    for (const Case c : {Case{0, 0, 0}, Case{2, 0, 0}, Case{0, 2, 0}, Case{0, 0, 2}, Case{3, 5, 0}, Case{1, 1, 1}}) {
        ThreeLists l;
        l.First = sampleEnvironments(c.first, 1);
        l.Count = c.first + c.second + c.third;
        l.Second = sampleEnvironments(c.second, 10);
        l.Third = sampleEnvironments(c.third, 20);
        expectSameAsGeneral(l, "lists of " + std::to_string(c.first) + ", " + std::to_string(c.second) + ", " +
                                   std::to_string(c.third));
    }
    // Records with strings are not its business: the general writer takes them.
    EXPECT_FALSE(nrbf::fast::encode(samplePromo({"a", "b"}), nrbf::kGameLibrary).has_value());
}

TEST(TypedStream, AcceptsNothingTheGeneralReaderReadsOtherwise) {
    const std::vector<std::uint8_t> good = nrbf::encode(sampleSave(5, 3));
    // Every byte changed in three ways, and every truncation: whatever the fast path takes, the
    // general reader must take too, with the same values; the rest it leaves to the general one.
    int taken = 0;
    auto check = [&](const std::vector<std::uint8_t>& bytes, const std::string& what) {
        const std::optional<PlayerDataSerializeable> fast = nrbf::fast::decode<PlayerDataSerializeable>(bytes);
        if (!fast) return;
        ++taken;
        std::optional<nrbf::Object> general;
        try {
            const nrbf::ReadResult r = nrbf::read(bytes);
            EXPECT_TRUE(r.warnings.empty()) << what;
            general = nrbf::toObject(nrbf::fromObject<PlayerDataSerializeable>(r.root));
        } catch (const nrbf::Error& e) {
            ADD_FAILURE() << what << ": the fast path read a stream the general reader refuses: " << e.what();
            return;
        }
        EXPECT_EQ(nrbf::toObject(*fast), *general) << what;
    };
    for (std::size_t i = 0; i < good.size(); ++i) {
        for (const std::uint8_t flip : {0x01, 0x80, 0xFF}) {
            std::vector<std::uint8_t> bytes = good;
            bytes[i] ^= flip;
            check(bytes, "byte " + std::to_string(i) + " ^ " + std::to_string(flip));
        }
        check(std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(i)),
              "first " + std::to_string(i) + " bytes");
    }
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    EXPECT_FALSE(nrbf::fast::decode<PlayerDataSerializeable>(longer).has_value()) << "bytes after the end";
    EXPECT_GT(taken, 0) << "changed values are still read";
}

}  // namespace
}  // namespace nrbf_test

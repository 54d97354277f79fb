// The 7-bit length prefix that every reader and writer of the serializer shares: each group
// boundary round-trips in the fewest bytes, and a prefix past the largest length is refused.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/serializer/nrbf_format.h"

namespace {

using eng::nrbf::detail::readLengthPrefix;
using eng::nrbf::detail::writeLengthPrefix;

std::optional<std::uint32_t> read(const std::vector<std::uint8_t>& bytes, std::size_t* used = nullptr) {
    std::size_t pos = 0;
    auto length = readLengthPrefix([&] { return pos < bytes.size() ? bytes[pos++] : std::uint8_t(0); });
    if (used) *used = pos;
    return length;
}

TEST(LengthPrefix, EachGroupBoundaryRoundTripsInTheFewestBytes) {
    const struct {
        std::uint32_t length;
        std::size_t bytes;
    } cases[] = {{0, 1},       {127, 1},     {128, 2},       {16383, 2},     {16384, 3},
                 {2097151, 3}, {2097152, 4}, {268435455, 4}, {268435456, 5}, {0x7FFFFFFFu, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        std::vector<std::uint8_t> out;
        writeLengthPrefix(out, c.length);
        EXPECT_EQ(out.size(), c.bytes);
        std::size_t used = 0;
        EXPECT_EQ(read(out, &used), c.length);
        EXPECT_EQ(used, c.bytes);
    }
}

TEST(LengthPrefix, AFifthByteAboveThreeBitsIsRefused) {
    EXPECT_EQ(read({0xFF, 0xFF, 0xFF, 0xFF, 0x07}), 0x7FFFFFFFu);
    EXPECT_FALSE(read({0xFF, 0xFF, 0xFF, 0xFF, 0x08}).has_value());
    EXPECT_FALSE(read({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}).has_value());
}

}  // namespace

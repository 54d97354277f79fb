// Wire-level facts shared by the MS-NRBF reader and writer (internal to the serializer).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/serializer/nrbf.h"

namespace eng::nrbf::detail {

/// Record type codes (the byte that opens every record).
enum class RecordType : std::uint8_t {
    Header = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

/// BinaryArray shapes; the offset variants (3 to 5) are not accepted.
enum class ArrayShape : std::uint8_t { Single = 0, Jagged = 1, Rectangular = 2 };

inline constexpr std::string_view kListPrefix = "System.Collections.Generic.List`1[[";
inline constexpr std::string_view kListSuffix = "]]";

/// Whether `code` is a primitive type a member or array may be declared with.
inline bool isPrimitiveCode(std::uint8_t code) { return code >= 1 && code <= 16 && code != 4; }

/// Bytes of a fixed-size primitive; 0 for Char and Decimal, which vary.
inline std::size_t primitiveSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Boolean:
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            return 1;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Char:
        case PrimitiveType::Decimal:
            return 0;
        default:
            return 8;
    }
}

/// Whether a slot declared as `type` may hold `value`.
bool accepts(const TypeInfo& type, const Value& value);

/// Whether `text` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view text);

/// Whether `text` is what .NET writes for a Decimal: an optional '-', digits, at most one '.'.
bool isDecimalText(std::string_view text);

/// The length prefix of a LengthPrefixedString: the length in 7-bit groups, lowest first, with
/// the high bit set on every byte but the last. A length is a non-negative 32-bit integer, so
/// the prefix is at most five bytes long and the fifth holds only the top three bits.
inline void writeLengthPrefix(std::vector<std::uint8_t>& out, std::uint32_t length) {
    do {
        out.push_back(static_cast<std::uint8_t>((length & 0x7F) | (length > 0x7F ? 0x80 : 0)));
        length >>= 7;
    } while (length);
}

/// Reads a length prefix byte by byte from `next` (which deals with the end of the input);
/// none when the prefix breaks the five-byte bound.
template <class NextByte>
std::optional<std::uint32_t> readLengthPrefix(NextByte&& next) {
    std::uint32_t length = 0;
    for (int i = 0; i < 5; ++i) {
        const std::uint8_t b = next();
        if (i == 4 && b > 0x07) return std::nullopt;
        length |= std::uint32_t(b & 0x7F) << (7 * i);
        if (!(b & 0x80)) return length;
    }
    return std::nullopt;  // unreachable: a fifth byte below 0x08 has no high bit
}

/// Largest text a Decimal can have (29 digits, sign and point, with room to spare).
inline constexpr std::size_t kMaxDecimalBytes = 40;

}  // namespace eng::nrbf::detail

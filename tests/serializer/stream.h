// Hand-made MS-NRBF streams for reader tests: raw bytes with helpers for the common records.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/serializer/nrbf.h"

namespace nrbf_test {

/// A member's declared type as written in a class record.
struct WireType {
    // Decides which of the other members classRecord writes; the rest are ignored.
    eng::nrbf::BinaryType kind;
    int primitive = 0;      ///< Primitive, PrimitiveArray
    std::string className;  ///< SystemClass, Class
    // Id of the library record the class belongs to, written after the class name for kind Class
    // alone.
    std::int32_t library = 0;

    static WireType prim(eng::nrbf::PrimitiveType p) { return {eng::nrbf::BinaryType::Primitive, int(p), {}, 0}; }
    static WireType string() { return {eng::nrbf::BinaryType::String, 0, {}, 0}; }
    static WireType object() { return {eng::nrbf::BinaryType::Object, 0, {}, 0}; }
    static WireType system(std::string name) { return {eng::nrbf::BinaryType::SystemClass, 0, std::move(name), 0}; }
    static WireType cls(std::string name, std::int32_t library) {
        return {eng::nrbf::BinaryType::Class, 0, std::move(name), library};
    }
    /// A type by its raw codes, including invalid ones.
    static WireType code(int kind, int primitive = 0) { return {eng::nrbf::BinaryType(kind), primitive, {}, 0}; }
};

// Appends bytes in call order and returns itself, so calls can be chained. Nothing checks ids,
// counts or order, which lets a test build broken streams too; a valid one runs from header to
// end.
struct Stream {
    std::vector<std::uint8_t> bytes;

    Stream& u8(int v) {
        bytes.push_back(std::uint8_t(v));
        return *this;
    }
    Stream& i32(std::int32_t v) {
        // Lowest byte first: 1 gives 01 00 00 00. The cast to unsigned makes the shift well
        // defined for negatives, so -1 gives FF four times.
        for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
        return *this;
    }
    Stream& raw(std::string_view s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    /// A length-prefixed string.
    Stream& str(std::string_view s) {
        // Seven bits of the length per byte, lowest first, with the high bit set while more
        // follow: 300 becomes AC 02. The do loop still writes one zero byte for an empty string.
        std::size_t n = s.size();
        do {
            u8(int((n & 0x7F) | (n > 0x7F ? 0x80 : 0)));
            n >>= 7;
        } while (n);
        return raw(s);
    }
    // Record type 0, the root object's id, header id -1, then format version 1.0.
    Stream& header(std::int32_t root = 1) { return u8(0).i32(root).i32(-1).i32(1).i32(0); }
    Stream& library(std::int32_t id, std::string_view name = "Lib") { return u8(12).i32(id).str(name); }
    /// ClassWithMembersAndTypes (library > 0) or SystemClassWithMembersAndTypes (library 0);
    /// the member values follow.
    Stream& classRecord(std::int32_t id, std::string_view name,
                        const std::vector<std::pair<std::string, WireType>>& members, std::int32_t library) {
        // Names, kinds and extra type details are three separate runs in the format, hence three
        // loops over the members instead of one.
        u8(library > 0 ? 5 : 4).i32(id).str(name).i32(std::int32_t(members.size()));
        for (const auto& m : members) str(m.first);
        for (const auto& m : members) u8(int(m.second.kind));
        for (const auto& m : members) {
            const WireType& t = m.second;
            if (t.kind == eng::nrbf::BinaryType::Primitive || t.kind == eng::nrbf::BinaryType::PrimitiveArray)
                u8(t.primitive);
            if (t.kind == eng::nrbf::BinaryType::SystemClass) str(t.className);
            if (t.kind == eng::nrbf::BinaryType::Class) str(t.className).i32(t.library);
        }
        // The class's own library id closes the record, and is present in record type 5 alone.
        if (library > 0) i32(library);
        return *this;
    }
    // Reuses the names and types of the class record whose id is given as metadata, so the member
    // values follow directly.
    Stream& classWithId(std::int32_t id, std::int32_t metadata) { return u8(1).i32(id).i32(metadata); }
    Stream& string(std::int32_t id, std::string_view s) { return u8(6).i32(id).str(s); }
    Stream& ref(std::int32_t id) { return u8(9).i32(id); }
    Stream& null() { return u8(10); }
    Stream& end() { return u8(11); }
};

}  // namespace nrbf_test

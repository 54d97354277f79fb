// MS-NRBF (the .NET binary formatter's format): the record-graph model, reader and writer.
//
// Index
//   [SECTION] Errors and limits
//   [SECTION] Types: primitive and binary type codes, declared member types
//   [SECTION] Values: primitives, strings, class records, generic lists, arrays
//   [SECTION] Reading and writing
//
// The save file and the promo file are graphs of class records written by the reference
// formatter. This header models such a graph as a tree of values and reads and writes it:
//
//   eng::nrbf::ReadResult r = eng::nrbf::read(bytes);   // throws eng::nrbf::Error
//   const eng::nrbf::Object& root = r.root;               // r.warnings: tolerated oddities
//   std::vector<std::uint8_t> out = eng::nrbf::write(root);
//
// Game code usually does not build graphs by hand: nrbf_record.h maps its own structs to them.
//
// What the writer emits is byte for byte what the reference formatter (Mono's
// BinaryFormatter) writes for the same objects, where a List<T> has been filled by Add() one
// element at a time and equal strings are one string object: ids in the order objects are met,
// the formatter's id counter quirks included; the first record of a class with its member
// names and types, later ones by metadata id; a List<T> as its `_items` array (capacity grown
// 0, 4, 8, 16 ...), `_size` and `_version`; empty lists of one element type sharing one empty
// array; runs of nulls folded.
//
// The reader accepts what the formatter writes for such graphs (and what this writer writes),
// in any library, with members in any order, list capacities above the size, elements inline or
// by reference. It is safe on any input: every count and length is bounded (Limits), it never
// recurses deeper than Limits::maxDepth, and any defect gives one Error with a message naming
// the byte offset or object id. Objects other than strings and empty arrays may be referenced
// only once: the game's graphs are trees, and this rules out cycles and blow-up by sharing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng::nrbf {

// [SECTION] Errors and limits

/// The one error of this module: a damaged or unsupported stream (reading), a graph that cannot
/// be written or read back (writing), or a record that does not fit a declared struct (typed
/// layer). what() is a complete message for the log.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error("nrbf: " + message) {}
};

/// Bounds the reader enforces and the writer respects, so what is written can be read back
/// (only maxGraphBytes, the memory of the values built, is checked by the reader alone). They
/// suit files of a few KiB; a stream beyond them is rejected, never truncated.
struct Limits {
    static constexpr std::size_t maxInputBytes = 1 << 20;   ///< whole stream
    static constexpr std::size_t maxRecords = 65536;        ///< objects, strings, arrays
    static constexpr std::size_t maxStringBytes = 4096;     ///< one string value, UTF-8
    static constexpr std::size_t maxNameBytes = 1024;       ///< class, member, library name
    static constexpr std::size_t maxMembers = 64;           ///< members of one class
    static constexpr std::size_t maxArrayLength = 65536;    ///< slots of one array
    static constexpr std::size_t maxLibraries = 8;          ///< library records
    static constexpr std::size_t maxDepth = 32;             ///< nesting of values and records
    static constexpr std::size_t maxGraphBytes = 16 << 20;  ///< memory of the graph read
};

/// The library name the game records for its own classes (fixed at build time; a file
/// written by a build with another name still loads).
inline constexpr std::string_view kGameLibrary =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// [SECTION] Types

/// Primitive type codes of the format.
enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
};

/// How a member or array element is declared.
enum class BinaryType : std::uint8_t {
    Primitive = 0,       ///< a primitive, stored raw
    String = 1,          ///< System.String
    Object = 2,          ///< System.Object: anything, primitives boxed
    SystemClass = 3,     ///< a class of the core library, by name
    Class = 4,           ///< a class of a named library
    ObjectArray = 5,     ///< object[]
    StringArray = 6,     ///< string[]
    PrimitiveArray = 7,  ///< an array of one primitive type
};

/// A declared type: what a class record says about one member, or an array about its slots.
struct TypeInfo {
    BinaryType kind = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32;  ///< Primitive and PrimitiveArray only
    std::string className;                           ///< SystemClass and Class only
    std::string library;                             ///< Class only: full library name

    static TypeInfo of(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
    static TypeInfo string() { return {BinaryType::String, PrimitiveType::Int32, {}, {}}; }
    static TypeInfo object() { return {}; }
    static TypeInfo systemClass(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::Int32, std::move(name), {}};
    }
    static TypeInfo inLibrary(std::string name, std::string library) {
        return {BinaryType::Class, PrimitiveType::Int32, std::move(name), std::move(library)};
    }
    bool operator==(const TypeInfo&) const = default;
};

/// Name of the core library's generic list class for elements `elementClass` of `library`:
/// "System.Collections.Generic.List`1[[PlayerCar, Assembly-CSharp, Version=...]]".
std::string listClassName(std::string_view elementClass, std::string_view library);

// [SECTION] Values

/// A primitive value. `bits` holds the little-endian bytes zero-extended (floats as their IEEE
/// bits, so equality is exact); a Char holds its code point, a Decimal its text.
struct Primitive {
    PrimitiveType type = PrimitiveType::Int32;
    std::uint64_t bits = 0;
    std::string decimal;

    static Primitive boolean(bool v) { return {PrimitiveType::Boolean, v ? 1u : 0u, {}}; }
    static Primitive int32(std::int32_t v) { return {PrimitiveType::Int32, static_cast<std::uint32_t>(v), {}}; }
    static Primitive single(float v);
    bool asBool() const { return bits != 0; }
    std::int32_t asInt32() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits)); }
    float asSingle() const;
    bool operator==(const Primitive&) const = default;
};

struct Value;
struct Member;

// Object, List and Array hold values that hold them in turn; their copy and move operations are
// defined where Value and Member are complete.

/// A class record: class name, library ("" for the core library) and members in file order.
struct Object {
    std::string className;
    std::string library;
    std::vector<Member> members;

    Object();
    Object(std::string className, std::string library);
    Object(std::string className, std::string library, std::vector<Member> members);
    Object(const Object&);
    Object(Object&&) noexcept;
    Object& operator=(const Object&);
    Object& operator=(Object&&) noexcept;
    ~Object();

    /// The member called `name`, or null.
    const Member* find(std::string_view name) const;
    /// Appends a member whose declared type follows from the value (see typeOf).
    Object& add(std::string name, Value value);
    /// Appends a member with an explicit declared type (needed for a null).
    Object& add(std::string name, TypeInfo type, Value value);
    bool operator==(const Object&) const;
};

/// A System.Collections.Generic.List`1 of class records. Only its elements are kept: the
/// writer derives capacity and version as Add() would have left them.
struct List {
    std::string elementClass;    ///< e.g. "PlayerCar"
    std::string elementLibrary;  ///< full library name of the element class
    std::vector<Value> items;    ///< each an Object or null

    List();
    List(std::string elementClass, std::string elementLibrary);
    List(std::string elementClass, std::string elementLibrary, std::vector<Value> items);
    List(const List&);
    List(List&&) noexcept;
    List& operator=(const List&);
    List& operator=(List&&) noexcept;
    ~List();
    bool operator==(const List&) const;
};

/// A single-dimension array.
struct Array {
    TypeInfo elementType;
    std::vector<Value> items;

    Array();
    Array(TypeInfo elementType, std::vector<Value> items);
    Array(const Array&);
    Array(Array&&) noexcept;
    Array& operator=(const Array&);
    Array& operator=(Array&&) noexcept;
    ~Array();
    bool operator==(const Array&) const;
};

/// Any value: null, a primitive, a string, a class record, a list or an array.
struct Value {
    std::variant<std::monostate, Primitive, std::string, Object, List, Array> data;

    Value() = default;
    Value(Primitive v) : data(std::move(v)) {}
    Value(std::string v) : data(std::move(v)) {}
    Value(const char* v) : data(std::string(v)) {}
    Value(Object v) : data(std::move(v)) {}
    Value(List v) : data(std::move(v)) {}
    Value(Array v) : data(std::move(v)) {}

    bool isNull() const { return data.index() == 0; }
    template <class T>
    const T* get() const {
        return std::get_if<T>(&data);
    }
    bool operator==(const Value&) const;
};

/// One member of a class record.
struct Member {
    std::string name;
    TypeInfo type;
    Value value;
    bool operator==(const Member&) const;
};

/// The declared type a member holding `value` gets: the primitive's type, String, the record's
/// class (SystemClass when its library is ""), the list's class, or for an array PrimitiveArray,
/// StringArray, ObjectArray or the element class name with "[]". Throws Error for a null, which
/// carries no type.
TypeInfo typeOf(const Value& value);

// [SECTION] Reading and writing

/// A graph read from a stream, with what was tolerated on the way (bytes after the end record;
/// the typed layer adds missing and unknown members).
struct ReadResult {
    Object root;
    std::vector<std::string> warnings;
};

/// Reads one graph whose root is a class record. Throws Error on any defect.
ReadResult read(std::span<const std::uint8_t> bytes);

/// Writes the graph rooted at `root` as the reference formatter would. Throws Error when a value
/// does not fit its declared type, a string is not valid UTF-8 or a limit would be exceeded.
std::vector<std::uint8_t> write(const Object& root);

}  // namespace eng::nrbf

// MS-NRBF reader.
//
// Index
//   [SECTION] Cursor: bounded reads of the input
//   [SECTION] Parsing: records into a flat table (no values built yet)
//   [SECTION] Building: the tree of values from the root, following references
//   [SECTION] read()
//
// Reading is two passes. Parsing walks the stream once and files every record under its id,
// keeping member values as small slots (raw primitives by offset, references by id, null runs
// unexpanded), so its memory is linear in the input. Building then starts at the root and
// resolves references, which may point forward. Both passes recurse at most Limits::maxDepth
// deep; building visits each record at most once and charges what it builds to a budget.
#include <unordered_map>
#include <unordered_set>

#include "platform/serializer/nrbf.h"
#include "platform/serializer/nrbf_format.h"

namespace eng::nrbf {
namespace {

using detail::RecordType;

// [SECTION] Cursor

class Cursor {
public:
    // A cursor is cheap to make, so other code creates one at a saved offset, either to raise an
    // error there or to re-read a value. `pos` must not lie past the end: `left()` subtracts
    // without a check and would wrap to a huge number.
    explicit Cursor(std::span<const std::uint8_t> in, std::size_t pos = 0) : in_(in), pos_(pos) {}

    std::size_t pos() const { return pos_; }
    std::size_t left() const { return in_.size() - pos_; }

    // Reports the current position, so a caller that wants the message to name the start of a bad
    // item either moves `pos_` back first or calls this on a fresh Cursor at the remembered
    // offset.
    [[noreturn]] void fail(const std::string& what) const { throw Error(what + " at byte " + std::to_string(pos_)); }

    std::uint8_t u8() {
        need(1);
        return in_[pos_++];
    }

    std::int32_t i32() {
        need(4);
        std::uint32_t v = 0;
        // The bytes are joined in an unsigned integer and converted at the end, so a set top bit
        // never gets shifted into a signed value: FF FF FF FF gives 0xFFFFFFFF, then -1.
        for (int i = 0; i < 4; ++i) v |= std::uint32_t(in_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return static_cast<std::int32_t>(v);
    }

    std::uint64_t le(std::size_t n) {
        need(n);
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t(in_[pos_ + i]) << (8 * i);
        pos_ += n;
        return v;
    }

    // Returns a view into the input, not a copy. Names and strings stay such views throughout
    // parsing, so the input buffer must outlive everything the parser files; the builder makes the
    // owned copies.
    std::string_view bytes(std::size_t n) {
        need(n);
        std::string_view s(reinterpret_cast<const char*>(in_.data()) + pos_, n);
        pos_ += n;
        return s;
    }

    /// A LengthPrefixedString: 7-bit groups of length, then that many bytes of UTF-8.
    std::string_view text(std::size_t maxBytes, const char* what) {
        const std::size_t start = pos_;
        // The end of input inside the prefix is caught by `u8()`. As an example, the bytes AC 02
        // give 0x2C | (2 << 7) = 44 + 256 = 300.
        const std::optional<std::uint32_t> prefix = detail::readLengthPrefix([this] { return u8(); });
        if (!prefix) fail(std::string("bad length of ") + what);
        const std::uint32_t length = *prefix;
        if (length > maxBytes) fail(std::string(what) + " longer than " + std::to_string(maxBytes) + " bytes");
        if (length > left()) fail(std::string(what) + " runs past the end");
        std::string_view s = bytes(length);
        if (!detail::isValidUtf8(s)) {
            // Steps back over prefix and text so that the message names the byte where the string
            // begins, not the one after it.
            pos_ = start;
            fail(std::string(what) + " is not valid UTF-8");
        }
        return s;
    }

    // Names must not be empty. `Where` relies on this, since it takes an empty member name to mean
    // an array element.
    std::string_view name(const char* what) {
        std::string_view s = text(Limits::maxNameBytes, what);
        if (s.empty()) fail(std::string("empty ").append(what));
        return s;
    }

    /// One primitive value of `type`, checked (a Boolean is 0 or 1, a Char one UTF-16 unit).
    Primitive primitive(PrimitiveType type) {
        Primitive p{type, 0, {}};
        switch (type) {
            case PrimitiveType::Boolean:
                p.bits = u8();
                if (p.bits > 1) {
                    --pos_;
                    fail("Boolean value " + std::to_string(p.bits));
                }
                break;
            case PrimitiveType::Char: {
                // One UTF-16 unit as UTF-8: one to three bytes.
                const std::uint8_t lead = u8();
                // The lead byte is only peeked at; it is read again below as part of the whole
                // sequence.
                --pos_;
                // `n` counts the continuation bytes after the lead. The value 3 stands for leads
                // that cannot start a single UTF-16 unit: a stray continuation byte or the lead of
                // a four-byte sequence.
                const std::size_t n = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : 3;
                if (n == 3) fail("bad Char");
                std::string_view seq = bytes(n + 1);
                if (!detail::isValidUtf8(seq)) {
                    pos_ -= n + 1;
                    fail("bad Char");
                }
                // The lead contributes its low bits and each continuation byte six more. For E2 82
                // AC, n is 2 and cp goes 0x02, 0x82, 0x20AC.
                std::uint32_t cp = n == 0 ? lead : n == 1 ? lead & 0x1F : lead & 0x0F;
                for (std::size_t k = 1; k <= n; ++k) cp = (cp << 6) | (std::uint8_t(seq[k]) & 0x3F);
                p.bits = cp;
                break;
            }
            case PrimitiveType::Decimal:
                p.decimal = std::string(text(detail::kMaxDecimalBytes, "Decimal"));
                if (!detail::isDecimalText(p.decimal)) fail("bad Decimal \"" + p.decimal + "\"");
                break;
            default:
                // Only fixed-size types get here. Char and Decimal, for which `primitiveSize`
                // returns 0, have their own cases above.
                p.bits = le(detail::primitiveSize(type));
                break;
        }
        return p;
    }

    PrimitiveType primitiveType() {
        const std::uint8_t code = u8();
        if (!detail::isPrimitiveCode(code)) {
            --pos_;
            fail("bad primitive type " + std::to_string(code));
        }
        return static_cast<PrimitiveType>(code);
    }

private:
    void need(std::size_t n) const {
        // Compares against what is left instead of adding `n` to `pos_`, so a large `n` cannot
        // overflow. Reads check here before advancing, which keeps `pos_` within the input.
        if (left() < n) fail("truncated stream");
    }

    std::span<const std::uint8_t> in_;
    std::size_t pos_;
};

// [SECTION] Parsing

/// A declared type as parsed; names point into the input.
struct RawType {
    BinaryType kind = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32;
    std::string_view className;
    std::string_view library;
};

/// Class metadata: name, library ("" for the core library), member names and types.
struct Layout {
    std::string_view className;
    std::string_view library;
    // `names` and `types` run in parallel, one entry per member in stream order. A layout is
    // stored once and shared by the records that refer to it by metadata id.
    std::vector<std::string_view> names;
    std::vector<RawType> types;
};

/// One member value or array slot, not yet built.
struct Slot {
    enum class Kind : std::uint8_t { Null, NullRun, Primitive, Boxed, Ref };
    Kind kind = Kind::Null;
    PrimitiveType type = PrimitiveType::Int32;  ///< Primitive, Boxed
    // An offset fits in 32 bits because `read()` rejects streams above `maxInputBytes` before
    // parsing begins.
    std::uint32_t n = 0;                        ///< NullRun: slots; Primitive, Boxed: offset
    std::int32_t id = 0;                        ///< Ref
};

struct Record {
    enum class Kind : std::uint8_t { Class, String, Array };
    Kind kind = Kind::Class;
    std::int32_t id = 0;
    std::uint32_t layout = 0;  ///< Class
    RawType element;           ///< Array
    // The logical number of slots. It can exceed `slots.size()`, since a run of nulls takes a
    // single Slot, and for a primitive array `slots` stays empty.
    std::uint32_t length = 0;  ///< Array
    std::uint32_t data = 0;    ///< primitive Array: offset of the first element
    std::string_view text;     ///< String
    std::vector<Slot> slots;   ///< Class: members; other Array: slots, null runs folded
};

struct Parsed {
    std::int32_t rootId = 0;
    std::vector<Layout> layouts;
    std::vector<Record> records;
    // Holds class, string and array records only. Library ids are kept apart in the parser, so a
    // reference to a library id counts as a missing object.
    std::unordered_map<std::int32_t, std::uint32_t> recordOf;  ///< object id -> records index
    std::vector<std::string> warnings;
};

class Parser {
public:
    explicit Parser(std::span<const std::uint8_t> in) : in_(in), c_(in) {}

    // Checks the header, files records until the end record, then verifies references. It may run
    // only once per Parser, because it moves the result out.
    Parsed run() {
        // The emptiness test comes first so that an empty input is reported as not being this
        // format instead of as a truncated stream.
        if (c_.left() == 0 || c_.u8() != std::uint8_t(RecordType::Header)) {
            throw Error("not an MS-NRBF stream (no header record)");
        }
        out_.rootId = c_.i32();
        c_.i32();  // header id: only used by remoting
        const std::int32_t major = c_.i32();
        const std::int32_t minor = c_.i32();
        if (major != 1 || minor != 0)
            c_.fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
        if (out_.rootId <= 0) c_.fail("bad root id " + std::to_string(out_.rootId));
        // Top-level records start at depth 1. The loop ends only at the end record; if the input
        // stops earlier, `u8()` throws.
        for (;;) {
            const std::size_t at = c_.pos();
            const auto type = static_cast<RecordType>(c_.u8());
            if (type == RecordType::MessageEnd) break;
            if (type == RecordType::BinaryLibrary) {
                library();
            } else if (isObjectRecord(type)) {
                object(type, 1);
            } else {
                Cursor(in_, at).fail("unexpected " + describe(type) + " between objects");
            }
        }
        if (c_.left() > 0) {
            out_.warnings.push_back(std::to_string(c_.left()) + " bytes after the end record ignored");
        }
        // References can point forward, so they can be checked only once the whole stream is
        // filed. The builder depends on this pass: it looks ids up with `at()` and has no error
        // path of its own for a missing one.
        for (const Record& r : out_.records) {
            for (const Slot& s : r.slots) {
                if (s.kind == Slot::Kind::Ref && !out_.recordOf.count(s.id)) {
                    throw Error("reference to missing object " + std::to_string(s.id) + " in object " +
                                std::to_string(r.id));
                }
            }
        }
        if (!out_.recordOf.count(out_.rootId))
            throw Error("root object " + std::to_string(out_.rootId) + " is missing");
        // A data member is not moved implicitly on return, so without the explicit move the whole
        // table would be copied.
        return std::move(out_);
    }

private:
    // The gate in front of `object()`: these are the records that carry an object id and that its
    // switch can parse. A type added here also needs a case there, or it would be read as a
    // single-dimension object array.
    static bool isObjectRecord(RecordType t) {
        switch (t) {
            case RecordType::ClassWithId:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
            case RecordType::BinaryObjectString:
            case RecordType::BinaryArray:
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
                return true;
            default:
                return false;
        }
    }

    static std::string describe(RecordType t) {
        const auto code = static_cast<unsigned>(t);
        if (t == RecordType::SystemClassWithMembers || t == RecordType::ClassWithMembers) {
            return "untyped class record (type " + std::to_string(code) + ")";
        }
        if (code > static_cast<unsigned>(RecordType::ArraySingleString)) {
            return "unknown record type " + std::to_string(code);
        }
        return "record type " + std::to_string(code);
    }

    // Objects and libraries share one id space, so a library may not reuse an object's id or the
    // reverse. Negative ids are accepted for a record, although `run()` and `valueRecord()` demand
    // positive ids for the root and for references. `at` is the offset the message should name.
    void claimId(std::int32_t id, std::size_t at) {
        if (id == 0) Cursor(in_, at).fail("object id 0");
        if (!ids_.insert(id).second) Cursor(in_, at).fail("duplicate id " + std::to_string(id));
    }

    void library() {
        const std::size_t at = c_.pos();
        const std::int32_t id = c_.i32();
        claimId(id, at);
        if (libraries_.size() >= Limits::maxLibraries)
            c_.fail("more than " + std::to_string(Limits::maxLibraries) + " libraries");
        libraries_[id] = c_.name("library name");
    }

    // Unlike object references, library ids are resolved at once, so the library record must come
    // before the first class or type that uses it.
    std::string_view libraryName(std::int32_t id, std::size_t at) {
        const auto it = libraries_.find(id);
        if (it == libraries_.end()) Cursor(in_, at).fail("undefined library " + std::to_string(id));
        return it->second;
    }

    // Reads whatever follows a type code in the stream: a primitive code, a class name, a class
    // name with a library id, or nothing for String, Object and their arrays.
    RawType typeInfo(BinaryType kind) {
        RawType t;
        t.kind = kind;
        switch (kind) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                t.primitive = c_.primitiveType();
                break;
            case BinaryType::SystemClass:
                t.className = c_.name("class name");
                break;
            case BinaryType::Class: {
                t.className = c_.name("class name");
                const std::size_t at = c_.pos();
                t.library = libraryName(c_.i32(), at);
                break;
            }
            default:
                break;
        }
        return t;
    }

    BinaryType binaryType() {
        const std::uint8_t code = c_.u8();
        if (code > std::uint8_t(BinaryType::PrimitiveArray)) {
            c_.fail("bad binary type " + std::to_string(code));
        }
        return static_cast<BinaryType>(code);
    }

    // Files an empty record before its contents are parsed, so its id is already taken when nested
    // records are read. It returns an index, not a reference, because nested records append to the
    // same vector and may reallocate it.
    std::uint32_t newRecord(std::int32_t id, std::size_t at, Record::Kind kind) {
        claimId(id, at);
        if (out_.records.size() >= Limits::maxRecords)
            c_.fail("more than " + std::to_string(Limits::maxRecords) + " records");
        out_.recordOf[id] = static_cast<std::uint32_t>(out_.records.size());
        Record r;
        r.kind = kind;
        r.id = id;
        out_.records.push_back(std::move(r));
        return static_cast<std::uint32_t>(out_.records.size() - 1);
    }

    std::uint32_t arrayLength() {
        const std::int32_t n = c_.i32();
        if (n < 0 || std::size_t(n) > Limits::maxArrayLength) c_.fail("bad array length " + std::to_string(n));
        return static_cast<std::uint32_t>(n);
    }

    /// Parses the object record whose type byte was just read; returns its id.
    std::int32_t object(RecordType type, std::size_t depth) {
        if (depth > Limits::maxDepth) c_.fail("records nested deeper than " + std::to_string(Limits::maxDepth));
        // The type byte is already consumed, so the record itself starts one byte back. Id errors
        // are reported there.
        const std::size_t at = c_.pos() - 1;
        const std::int32_t id = c_.i32();
        switch (type) {
            case RecordType::ClassWithId: {
                const std::size_t metaAt = c_.pos();
                const std::int32_t meta = c_.i32();
                // Only records that spelled out their members are in `layoutOf_`, and they must
                // have appeared earlier. The id of a record that itself borrowed its metadata is
                // not accepted here.
                const auto it = layoutOf_.find(meta);
                if (it == layoutOf_.end())
                    Cursor(in_, metaAt).fail("no class metadata under id " + std::to_string(meta));
                const std::uint32_t index = newRecord(id, at, Record::Kind::Class);
                members(index, it->second, depth);
                break;
            }
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes: {
                const std::uint32_t index = newRecord(id, at, Record::Kind::Class);
                const std::uint32_t layout = classMetadata(type == RecordType::ClassWithMembersAndTypes);
                // Registered before the members are read, because a member may hold an inline
                // record of the same class that already refers to this id.
                layoutOf_[id] = layout;
                members(index, layout, depth);
                break;
            }
            case RecordType::BinaryObjectString: {
                const std::uint32_t index = newRecord(id, at, Record::Kind::String);
                out_.records[index].text = c_.text(Limits::maxStringBytes, "string");
                break;
            }
            case RecordType::BinaryArray: {
                const std::uint32_t index = newRecord(id, at, Record::Kind::Array);
                const std::uint8_t shape = c_.u8();
                if (shape > std::uint8_t(detail::ArrayShape::Rectangular))
                    c_.fail("unsupported array shape " + std::to_string(shape));
                const std::int32_t rank = c_.i32();
                // With rank 1 the three accepted shapes have the same form: one length, then the
                // element type, then the elements. Higher ranks would carry further lengths, which
                // are not parsed.
                if (rank != 1) c_.fail("array of rank " + std::to_string(rank));
                const std::uint32_t length = arrayLength();
                const RawType element = typeInfo(binaryType());
                elements(index, element, length, depth);
                break;
            }
            case RecordType::ArraySinglePrimitive: {
                const std::uint32_t index = newRecord(id, at, Record::Kind::Array);
                // In this record the length comes before the primitive type code, so the two reads
                // must keep this order.
                const std::uint32_t length = arrayLength();
                RawType element;
                element.kind = BinaryType::Primitive;
                element.primitive = c_.primitiveType();
                elements(index, element, length, depth);
                break;
            }
            // `isObjectRecord()` lets just two types through to this point, the object and the
            // string array. They differ only in the element type they imply.
            default: {
                const std::uint32_t index = newRecord(id, at, Record::Kind::Array);
                const std::uint32_t length = arrayLength();
                RawType element;
                element.kind = type == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
                elements(index, element, length, depth);
                break;
            }
        }
        return id;
    }

    std::uint32_t classMetadata(bool withLibrary) {
        Layout l;
        l.className = c_.name("class name");
        const std::int32_t count = c_.i32();
        if (count < 0 || std::size_t(count) > Limits::maxMembers) c_.fail("bad member count " + std::to_string(count));
        for (std::int32_t i = 0; i < count; ++i) {
            const std::size_t at = c_.pos();
            std::string_view name = c_.name("member name");
            // `Layout` keeps duplicates out so that `Object::find` and the list checks can treat a
            // member name as unique. The quadratic scan is bounded by `maxMembers`.
            for (std::string_view seen : l.names) {
                if (seen == name) Cursor(in_, at).fail("duplicate member \"" + std::string(name) + "\"");
            }
            l.names.push_back(name);
        }
        std::vector<BinaryType> kinds;
        // The stream stores all type codes first and then the extra details of all members, hence
        // two loops. An Int32 member followed by a String member is 00 01 and then 08: the details
        // hold the Int32 code, and String adds nothing.
        for (std::int32_t i = 0; i < count; ++i) kinds.push_back(binaryType());
        for (BinaryType k : kinds) l.types.push_back(typeInfo(k));
        if (withLibrary) {
            const std::size_t at = c_.pos();
            l.library = libraryName(c_.i32(), at);
        }
        out_.layouts.push_back(std::move(l));
        return static_cast<std::uint32_t>(out_.layouts.size() - 1);
    }

    // Produces exactly one slot per member of the layout; the builder indexes slots, names and
    // types together on that basis. The slots are gathered locally and stored at the end.
    void members(std::uint32_t index, std::uint32_t layout, std::size_t depth) {
        out_.records[index].layout = layout;
        std::vector<Slot> slots;
        const std::size_t count = out_.layouts[layout].types.size();
        for (std::size_t i = 0; i < count; ++i) {
            // A copy on purpose: an inline record read below may add a layout and reallocate the
            // vector, which would leave a reference dangling.
            const RawType t = out_.layouts[layout].types[i];
            if (t.kind == BinaryType::Primitive) {
                slots.push_back(primitiveSlot(t.primitive));
            } else {
                const std::size_t at = c_.pos();
                Slot s = valueRecord(depth + 1);
                // A run, even of length 1, is accepted only among array elements. A null member
                // must be written as a plain null record.
                if (s.kind == Slot::Kind::NullRun) Cursor(in_, at).fail("null run outside an array");
                slots.push_back(s);
            }
        }
        // The record is looked up again by index, since parsing the members may have moved
        // `records`.
        out_.records[index].slots = std::move(slots);
    }

    void elements(std::uint32_t index, const RawType& element, std::uint32_t length, std::size_t depth) {
        // This reference is good only until the first `valueRecord()` call, which may append
        // records. The code after the loop indexes the vector afresh.
        Record& r = out_.records[index];
        r.element = element;
        r.length = length;
        if (element.kind == BinaryType::Primitive) {
            r.data = static_cast<std::uint32_t>(c_.pos());
            // Values are read to check them and to move past them, then dropped. The start offset
            // is enough for the builder to read them again in order.
            for (std::uint32_t i = 0; i < length; ++i) c_.primitive(element.primitive);
            return;
        }
        std::vector<Slot> slots;
        std::uint32_t filled = 0;
        // `filled` counts logical slots, not records. An array of 16 with three objects and a run
        // of 13 nulls ends after four records, with four entries in `slots`.
        while (filled < length) {
            const std::size_t at = c_.pos();
            Slot s = valueRecord(depth + 1);
            if (s.kind == Slot::Kind::NullRun) {
                // With length 8 and 5 slots filled, a run of 4 exceeds the 3 that remain and is
                // refused, so the loop always ends at exactly `length`.
                if (s.n > length - filled)
                    Cursor(in_, at).fail("null run of " + std::to_string(s.n) + " past the array's end");
                filled += s.n;
            } else {
                ++filled;
            }
            slots.push_back(s);
        }
        out_.records[index].slots = std::move(slots);
    }

    Slot primitiveSlot(PrimitiveType type) {
        Slot s;
        s.kind = Slot::Kind::Primitive;
        s.type = type;
        // The offset is taken before the value is read and so points at its first byte. For a
        // boxed value that is after the type code, which is why the type is kept in the slot as
        // well.
        s.n = static_cast<std::uint32_t>(c_.pos());
        c_.primitive(type);
        return s;
    }

    /// The record(s) holding one non-primitive member value or array slot.
    Slot valueRecord(std::size_t depth) {
        // A library record may stand in front of the value that first needs it. It is filed and
        // the loop goes on to the next record, until one yields a value.
        for (;;) {
            const std::size_t at = c_.pos();
            const auto type = static_cast<RecordType>(c_.u8());
            Slot s;
            switch (type) {
                case RecordType::BinaryLibrary:
                    library();
                    continue;
                case RecordType::ObjectNull:
                    return s;
                case RecordType::MemberReference: {
                    s.kind = Slot::Kind::Ref;
                    s.id = c_.i32();
                    if (s.id <= 0) Cursor(in_, at).fail("reference to id " + std::to_string(s.id));
                    return s;
                }
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    s.kind = Slot::Kind::NullRun;
                    if (type == RecordType::ObjectNullMultiple256) {
                        s.n = c_.u8();
                    } else {
                        const std::int32_t n = c_.i32();
                        // A negative count is turned into 0 so that the single test below rejects
                        // both.
                        s.n = n < 0 ? 0 : static_cast<std::uint32_t>(n);
                    }
                    if (s.n == 0) Cursor(in_, at).fail("null run of 0 or less");
                    return s;
                }
                case RecordType::MemberPrimitiveTyped: {
                    const PrimitiveType p = c_.primitiveType();
                    s = primitiveSlot(p);
                    s.kind = Slot::Kind::Boxed;
                    return s;
                }
                default:
                    if (!isObjectRecord(type)) Cursor(in_, at).fail("unexpected " + describe(type) + " as a value");
                    // An inline record becomes the same kind of slot as a reference by id, so the
                    // builder need not know which form the stream used.
                    s.kind = Slot::Kind::Ref;
                    s.id = object(type, depth);
                    return s;
            }
        }
    }

    std::span<const std::uint8_t> in_;
    Cursor c_;
    Parsed out_;
    // Every id claimed so far, by objects and libraries alike.
    std::unordered_set<std::int32_t> ids_;
    std::unordered_map<std::int32_t, std::string_view> libraries_;
    std::unordered_map<std::int32_t, std::uint32_t> layoutOf_;  ///< id of a record with metadata
};

// [SECTION] Building

/// Where a value sits in its owner, for messages (built only when one is needed).
struct Where {
    std::string_view member;
    std::uint32_t element = 0;
    std::string text() const {
        return member.empty() ? "element " + std::to_string(element) : "member \"" + std::string(member) + "\"";
    }
};

// Turns the parsed table into owned values, starting from the root. `state_` has one entry per
// record and enforces single use: `take()` moves a record to Building, `done()` to Built. `in_`
// and `p_` are only borrowed, so both must outlive the Builder.
class Builder {
public:
    Builder(std::span<const std::uint8_t> in, const Parsed& p)
        : in_(in), p_(p), state_(p.records.size(), State::Untouched) {}

    Object root() {
        const std::uint32_t index = p_.recordOf.at(p_.rootId);
        const Record& r = p_.records[index];
        // The kind is tested first because `layout` means something only for class records. A list
        // is refused as root because this function returns an Object.
        if (r.kind != Record::Kind::Class || isList(p_.layouts[r.layout])) {
            throw Error("root object " + std::to_string(r.id) + " is not a class record");
        }
        // The root is not reached through `slot()`, so it is marked here. Without this, a member
        // pointing back to the root would not be seen as a cycle.
        state_[index] = State::Building;
        return object(r, 1);
    }

private:
    enum class State : std::uint8_t { Untouched, Building, Built };

    [[noreturn]] static void fail(const Record& r, const std::string& what) {
        throw Error("object " + std::to_string(r.id) + ": " + what);
    }

    void charge(const Record& r, std::size_t bytes) {
        // The total is checked after every addition, so it never gets far past the limit before
        // the error is thrown.
        used_ += bytes;
        if (used_ > Limits::maxGraphBytes)
            fail(r, "graph larger than " + std::to_string(Limits::maxGraphBytes) + " bytes");
    }

    static TypeInfo type(const RawType& t) {
        return {t.kind, t.primitive, std::string(t.className), std::string(t.library)};
    }

    // Decides whether a class record becomes a List or stays a plain Object. The name alone is not
    // enough: `_items` must be declared as an array of a library class. A generic list of Int32,
    // whose `_items` is a primitive array, therefore stays an Object.
    static bool isList(const Layout& l) {
        if (!l.library.empty() || !l.className.starts_with(detail::kListPrefix) ||
            !l.className.ends_with(detail::kListSuffix)) {
            return false;
        }
        for (std::size_t i = 0; i < l.names.size(); ++i) {
            if (l.names[i] == "_items") return l.types[i].kind == BinaryType::Class;
        }
        return false;
    }

    Primitive primitive(const Slot& s) const { return Cursor(in_, s.n).primitive(s.type); }

    const Record& target(const Slot& s) const { return p_.records[p_.recordOf.at(s.id)]; }

    /// Marks a record with children as taken; a second reference would share or loop.
    void take(const Record& owner, const Record& r) {
        const std::uint32_t index = p_.recordOf.at(r.id);
        // Strings and empty arrays may be shared, as they have no children and cannot form a
        // cycle. They return before the state is looked at, so an empty array already marked Built
        // can be used again.
        if (r.kind == Record::Kind::String || (r.kind == Record::Kind::Array && r.length == 0)) return;
        // Building means the record is an ancestor of the current one, so this reference closes a
        // loop. Built means it already sits elsewhere in the tree. Two members that both refer to
        // object 7 fail at the second one.
        if (state_[index] == State::Building) fail(owner, "reference cycle through object " + std::to_string(r.id));
        if (state_[index] == State::Built)
            fail(owner, "object " + std::to_string(r.id) + " is referenced more than once");
        state_[index] = State::Building;
    }

    void done(const Record& r) { state_[p_.recordOf.at(r.id)] = State::Built; }

    static bool fits(const RawType& declared, const Record& r) {
        switch (declared.kind) {
            case BinaryType::Primitive:
                return false;
            case BinaryType::String:
                return r.kind == Record::Kind::String;
            case BinaryType::Object:
                return true;
            case BinaryType::SystemClass:
            case BinaryType::Class:
                // An array of a class is declared by name too, such as "PlayerCar[]", so both
                // records and arrays pass. Names are not compared here; `list()` makes its own
                // stricter check.
                return r.kind == Record::Kind::Class || r.kind == Record::Kind::Array;
            case BinaryType::ObjectArray:
                return r.kind == Record::Kind::Array && r.element.kind == BinaryType::Object;
            case BinaryType::StringArray:
                return r.kind == Record::Kind::Array && r.element.kind == BinaryType::String;
            case BinaryType::PrimitiveArray:
                return r.kind == Record::Kind::Array && r.element.kind == BinaryType::Primitive &&
                       r.element.primitive == declared.primitive;
        }
        return false;
    }

    /// The value of one slot declared as `declared`, held by `owner` at `depth`.
    Value slot(const Record& owner, const Slot& s, const RawType& declared, std::size_t depth, Where where) {
        charge(owner, sizeof(Value));
        switch (s.kind) {
            case Slot::Kind::Null:
                // Null is accepted whatever type is declared.
                return {};
            case Slot::Kind::Primitive:
                return primitive(s);
            case Slot::Kind::Boxed:
                if (declared.kind != BinaryType::Object)
                    fail(owner, "boxed primitive in " + where.text() + ", which is not declared Object");
                return primitive(s);
            case Slot::Kind::NullRun:
                break;  // expanded by the array
            case Slot::Kind::Ref: {
                const Record& r = target(s);
                if (!fits(declared, r))
                    fail(owner, where.text() + " refers to object " + std::to_string(r.id) + " of the wrong kind");
                if (r.kind == Record::Kind::String) {
                    // Charged at every reference, because each one makes its own copy. A string of
                    // 4096 bytes referenced 5000 times would need 20,480,000 bytes, above the
                    // limit of 16,777,216, although the references take little room in the stream.
                    charge(owner, r.text.size());
                    return std::string(r.text);
                }
                // The parser's depth limit does not cover this: records that lie side by side at
                // top level can still refer to one another in a long chain.
                if (depth > Limits::maxDepth)
                    fail(owner, "values nested deeper than " + std::to_string(Limits::maxDepth));
                // The record stays in the Building state while its children are built. That is
                // what lets `take()` recognise a cycle further down.
                take(owner, r);
                Value v = r.kind == Record::Kind::Array ? Value(array(r, depth)) : build(r, depth);
                done(r);
                return v;
            }
        }
        return {};
    }

    Value build(const Record& r, std::size_t depth) {
        const Layout& l = p_.layouts[r.layout];
        if (isList(l)) return list(r, l, depth);
        return object(r, depth);
    }

    Object object(const Record& r, std::size_t depth) {
        const Layout& l = p_.layouts[r.layout];
        Object o{std::string(l.className), std::string(l.library)};
        charge(r, o.className.size() + o.library.size());
        o.members.reserve(l.names.size());
        for (std::size_t i = 0; i < l.names.size(); ++i) {
            const std::string_view name = l.names[i];
            charge(r, sizeof(Member) + name.size() + l.types[i].className.size() + l.types[i].library.size());
            Value v = slot(r, r.slots[i], l.types[i], depth + 1, {name});
            o.members.push_back({std::string(name), type(l.types[i]), std::move(v)});
        }
        // Needed for the root, which no `slot()` call completes. For other records `slot()` sets
        // the same state again, which does no harm.
        done(r);
        return o;
    }

    List list(const Record& r, const Layout& l, std::size_t depth) {
        // `isList()` has already matched prefix and suffix, and they cannot overlap, since one
        // ends in "[[" and the other is "]]". Cutting both off is therefore in range.
        std::string_view inner = l.className.substr(detail::kListPrefix.size());
        inner.remove_suffix(detail::kListSuffix.size());
        const std::size_t comma = inner.find(", ");
        if (comma == std::string_view::npos || comma == 0 || comma + 2 == inner.size()) fail(r, "bad list class name");
        List list{std::string(inner.substr(0, comma)), std::string(inner.substr(comma + 2))};
        charge(r, list.elementClass.size() + list.elementLibrary.size());

        // Members may come in any order, so they are collected first and interpreted after the
        // loop. For `_version` only its presence matters; the value is not kept.
        const Slot* items = nullptr;
        const Slot* size = nullptr;
        bool version = false;
        for (std::size_t i = 0; i < l.names.size(); ++i) {
            const RawType& t = l.types[i];
            const bool int32 = t.kind == BinaryType::Primitive && t.primitive == PrimitiveType::Int32;
            if (l.names[i] == "_items") {
                if (t.className != list.elementClass + "[]") {
                    fail(r,
                         "list _items declared as " + std::string(t.className) + ", not " + list.elementClass + "[]");
                }
                if (t.library != list.elementLibrary) {
                    fail(r, "list _items declared as " + std::string(t.className) + " of library \"" +
                                std::string(t.library) + "\", not of the list's \"" + list.elementLibrary + "\"");
                }
                items = &r.slots[i];
            } else if (l.names[i] == "_size" && int32) {
                size = &r.slots[i];
            } else if (l.names[i] == "_version" && int32) {
                version = true;
            } else {
                fail(r, "list has unexpected member \"" + std::string(l.names[i]) + "\"");
            }
        }
        if (!items || !size || !version) fail(r, "list lacks _items, _size or _version");
        if (items->kind != Slot::Kind::Ref) fail(r, "list without an _items array");
        const Record& a = target(*items);
        // The member's declaration was checked above, but the array record carries its own element
        // type, and the two need not agree. This path does not go through `slot()`, so `fits()`
        // has not been applied either.
        if (a.kind != Record::Kind::Array || a.element.kind != BinaryType::Class ||
            a.element.className != list.elementClass || a.element.library != list.elementLibrary) {
            fail(r,
                 "list _items is not an array of " + list.elementClass + " of library \"" + list.elementLibrary + "\"");
        }
        const std::int32_t count = primitive(*size).asInt32();
        // The array's length is the list's capacity and may exceed `_size`, but not the reverse.
        // The sign is tested before the cast, which would turn -1 into a huge count.
        if (count < 0 || std::uint32_t(count) > a.length) {
            fail(r, "list _size " + std::to_string(count) + " outside its array of " + std::to_string(a.length));
        }
        // Several lists may share one empty array, which `take()` allows; a filled one belongs to
        // a single list.
        take(r, a);
        list.items.reserve(std::size_t(count));
        // Only the first `_size` slots are built; spare capacity is left out of the result. An
        // element may be a class record or null, so a nested list or a string is refused.
        forSlots(a, std::uint32_t(count), depth + 1, [&](Value v) {
            if (!v.isNull() && !v.get<Object>()) fail(a, "list element is not a class record");
            list.items.push_back(std::move(v));
        });
        done(a);
        return list;
    }

    Array array(const Record& r, std::size_t depth) {
        Array out{type(r.element), {}};
        charge(r, out.elementType.className.size() + out.elementType.library.size());
        out.items.reserve(r.length);
        if (r.element.kind == BinaryType::Primitive) {
            // A single cursor walks the elements in sequence, because Char and Decimal vary in
            // size and the offset of element `i` cannot be computed.
            Cursor c(in_, r.data);
            for (std::uint32_t i = 0; i < r.length; ++i) {
                charge(r, sizeof(Value));
                out.items.emplace_back(c.primitive(r.element.primitive));
            }
            return out;
        }
        forSlots(r, r.length, depth + 1, [&](Value v) { out.items.push_back(std::move(v)); });
        return out;
    }

    /// Calls `sink` with the values of the first `count` slots of array `a`, nulls expanded.
    template <class F>
    void forSlots(const Record& a, std::uint32_t count, std::size_t depth, F&& sink) {
        std::uint32_t index = 0;
        for (const Slot& s : a.slots) {
            if (index >= count) break;
            if (s.kind == Slot::Kind::NullRun) {
                // The run is cut at `count`. With `_size` 3 and slots A, B and a run of 2, the
                // index goes from 2 to 3 and stops after one null.
                for (std::uint32_t k = 0; k < s.n && index < count; ++k, ++index) {
                    // Expanded nulls must be charged here, since they do not pass through
                    // `slot()`. One five-byte run record can stand for up to 65536 values.
                    charge(a, sizeof(Value));
                    sink(Value());
                }
                continue;
            }
            sink(slot(a, s, a.element, depth, {{}, index}));
            ++index;
        }
    }

    std::span<const std::uint8_t> in_;
    const Parsed& p_;
    std::vector<State> state_;
    std::size_t used_ = 0;
};

}  // namespace

// [SECTION] read()

ReadResult read(std::span<const std::uint8_t> bytes) {
    // Checked before anything is parsed, since the 32-bit offsets in slots and records depend on
    // this bound.
    if (bytes.size() > Limits::maxInputBytes) {
        throw Error("stream of " + std::to_string(bytes.size()) + " bytes is larger than " +
                    std::to_string(Limits::maxInputBytes));
    }
    // Kept in a named variable because the Builder holds a reference to it, and its views point
    // into `bytes`.
    Parsed parsed = Parser(bytes).run();
    // Braced initialisers are evaluated from left to right, so the graph is finished before the
    // warnings are moved out of `parsed`.
    ReadResult result{Builder(bytes, parsed).root(), std::move(parsed.warnings)};
    return result;
}

}  // namespace eng::nrbf

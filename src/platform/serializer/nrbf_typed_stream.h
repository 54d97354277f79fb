// The typed fast path of nrbf_record.h. A record made of plain fields (Int32, Boolean, Single) and
// lists of records made of plain fields (the save file's shape) is written and read straight from
// its layout, without building the record graph: names stay views into the layout, members go in
// declared order, ids are counted as the general writer counts them.
//
// Writing gives the general writer's bytes, byte for byte (a test compares the two over a table
// of records). Reading accepts exactly that form, which is also what the reference formatter
// writes for such a record, and answers "not mine" (nullopt) on anything else: another member
// order or type, other ids or capacities, a damaged or truncated stream. encode() and decode()
// then take the general writer and reader, which report what they report.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/serializer/nrbf_format.h"
#include "platform/serializer/nrbf_record.h"

namespace eng::nrbf::fast {

// ---- [SECTION] shape --------------------------------------------------------------------------

template <class M>
inline constexpr bool kPlain = std::is_same_v<M, bool> || std::is_same_v<M, std::int32_t> || std::is_same_v<M, float>;

// Fallback for a layout type that does not match the specialization below. Both answers are false,
// so such a type goes to the general graph.
template <class L>
struct Shape {
    static constexpr bool plain = false;  ///< every field a plain value
    static constexpr bool fits = false;   ///< plain values and lists of plain records
};

// Fallback for whatever is not a vector of a declared record, such as std::string or a vector of
// an undeclared type. One such member makes its record's fits false. It stands ahead of the Shape
// specialization because that one names it, while the vector case below needs Shape in turn.
template <class M>
struct PlainList : std::false_type {};

template <class T, class... M>
struct Shape<RecordLayout<T, Field<T, M>...>> {
    static constexpr bool plain = (kPlain<M> && ...);
    static constexpr bool fits = ((kPlain<M> || PlainList<M>::value) && ...);
};

// Asks the element's Shape for plain, not fits, which limits nesting to one level: a root may hold
// lists of plain records, but a root whose elements hold lists themselves is left to the general
// graph.
template <Declared R>
struct PlainList<std::vector<R>> : std::bool_constant<Shape<LayoutOf<R>>::plain> {};

/// T goes through the fast path.
template <class T>
inline constexpr bool kFits = Shape<LayoutOf<T>>::fits;

// Applied on both sides: encode() checks the vector's size, decode() the size found in the stream
// before it allocates from it. It also bounds the doubling in grownCapacity(), since 4096 is
// itself one of its steps.
inline constexpr std::size_t kMaxListSize = 4096;  // longer lists take the general path

// The type tag of a root field. A list is tagged SystemClass even when its elements are a game
// class, because List`1 belongs to the system library; the type info that follows is then the
// class name alone, with no library id.
template <class M>
constexpr std::uint8_t kindOf() {
    return kPlain<M> ? std::uint8_t(BinaryType::Primitive) : std::uint8_t(BinaryType::SystemClass);
}

// Call this for plain types alone: whatever is neither bool nor int32_t comes out as Single.
template <class M>
constexpr std::uint8_t code() {
    if constexpr (std::is_same_v<M, bool>)
        return std::uint8_t(PrimitiveType::Boolean);
    else if constexpr (std::is_same_v<M, std::int32_t>)
        return std::uint8_t(PrimitiveType::Int32);
    else
        return std::uint8_t(PrimitiveType::Single);
}

inline bool goodName(std::string_view s) {
    return !s.empty() && s.size() <= Limits::maxNameBytes && detail::isValidUtf8(s);
}

/// Member names usable as written: good, at most maxMembers, no two alike.
template <class Layout>
bool goodMembers(const Layout& layout) {
    // The fold below tests n before it stores, so a layout with too many fields clears ok instead
    // of writing past the array. Once ok is false nothing more is stored, and the pairwise search
    // for duplicates is skipped.
    bool ok = goodName(layout.className);
    std::size_t n = 0;
    std::string_view names[Limits::maxMembers];
    std::apply(
        [&](const auto&... f) {
            ((ok = ok && n < Limits::maxMembers && goodName(f.name), ok ? void(names[n++] = f.name) : void()), ...);
        },
        layout.fields);
    for (std::size_t i = 0; ok && i < n; ++i)
        for (std::size_t k = 0; k < i; ++k) ok = ok && names[k] != names[i];
    return ok;
}

// Capacity of a List`1 that grew by Add() from empty: 0 stays 0, 1 to 4 give 4, 5 gives 8, 9 gives
// 16. The items array is as long as this capacity, not as the list, so writer and reader both need
// it to know how many nulls follow the elements. A list with another capacity is left to the
// general reader.
inline std::size_t grownCapacity(std::size_t size) {
    std::size_t capacity = 0;
    while (capacity < size) capacity = capacity == 0 ? 4 : capacity * 2;
    return capacity;
}

/// The general writer's id counter: every lookup takes a number, unless it looks up the very
/// slot looked up just before; a slot keeps the id it got first.
class Ids {
public:
    // Zero marks a slot that has no id yet, which works because numbering starts at 1.
    explicit Ids(std::size_t slots) : ids_(slots, 0) {}
    // Returns the slot's id and whether this call assigned it. A repeated slot can still use up a
    // number. Say the next number is 5 and three lists of one class are empty, filled, empty: the
    // first gets 5 for the shared empty array, the second 6 for its own, and the third returns 5
    // but consumes 7, so the first element gets 8. With two empty lists in a row the second
    // consumes nothing. Later ids depend on these gaps, so keep the order of the tests.
    std::pair<std::int32_t, bool> of(std::size_t slot) {
        if (static_cast<std::ptrdiff_t>(slot) == previous_) return {ids_[slot], false};
        const std::int32_t next = next_++;
        previous_ = static_cast<std::ptrdiff_t>(slot);
        if (ids_[slot] != 0) return {ids_[slot], false};
        ids_[slot] = next;
        return {next, true};
    }
    /// An object met once (a list element).
    std::int32_t fresh() {
        // Forgets the last slot, so a lookup after an element takes a number even if it names the
        // slot looked up before. encode() and decode() finish their slot lookups before the first
        // call here.
        previous_ = -1;
        return next_++;
    }

private:
    std::vector<std::int32_t> ids_;
    std::int32_t next_ = 1;
    std::ptrdiff_t previous_ = -1;
};

// ---- [SECTION] the lists of a record ------------------------------------------------------------

/// What the root's list fields are, in field order, found from its layout once per call.
struct ListField {
    // Copied out of a layout that is local to listFields(), so the characters must outlive that
    // layout, as a string literal in nrbfRecord does.
    std::string_view elementClass;
    std::string listClass;  ///< listClassName(elementClass, library)
    std::size_t size = 0;
    // Lists of one element class share three things through this index: the list class metadata,
    // the element class metadata and the empty items array. For element classes A, B, A the groups
    // are 0, 1, 0.
    std::size_t group = 0;  ///< index of the first list field of the same element class
    bool good = true;       ///< the element record's names can be written as they are
};

template <class T, class Layout>
std::vector<ListField> listFields(const T* value, const Layout& layout, std::string_view library) {
    std::vector<ListField> lists;
    const auto addList = [&](const auto& f) {
        using M = std::remove_cvref_t<decltype(std::declval<T>().*(f.member))>;
        if constexpr (!kPlain<M>) {
            using R = typename M::value_type;
            ListField l;
            const auto element = nrbfRecord(Tag<R>{});
            l.elementClass = element.className;
            // The array type name is checked as well, because it is two bytes longer than the
            // class name and could pass the length limit when the class name does not.
            l.good = goodMembers(element) && goodName(std::string(l.elementClass) + "[]");
            l.listClass = listClassName(l.elementClass, library);
            // decode() passes a null value, since it needs the names and groups before it knows
            // the sizes. It fills the sizes in from the stream.
            l.size = value ? (value->*(f.member)).size() : 0;
            l.group = lists.size();
            for (std::size_t k = 0; k < lists.size(); ++k)
                if (lists[k].elementClass == l.elementClass) {
                    l.group = k;
                    break;
                }
            lists.push_back(std::move(l));
        }
    };
    std::apply([&](const auto&... f) { (addList(f), ...); }, layout.fields);
    return lists;
}

// ---- [SECTION] writing ----------------------------------------------------------------------

class Out {
public:
    std::vector<std::uint8_t> bytes;
    void u8(std::uint8_t v) { bytes.push_back(v); }
    void i32(std::int32_t v) {
        // The shifts work on an unsigned copy and give little-endian order on any host: 300
        // becomes 2C 01 00 00 and -1 becomes four FF bytes.
        const auto u = static_cast<std::uint32_t>(v);
        bytes.insert(bytes.end(),
                     {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24)});
    }
    // The prefix counts bytes, not characters, and no terminator follows. No check is made here:
    // encode() has tested the names with goodName() before it writes the first byte.
    void name(std::string_view s) {
        detail::writeLengthPrefix(bytes, static_cast<std::uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    // A float is written as its bit pattern, so 1.0f becomes 00 00 80 3F and -0.0f keeps its sign.
    // In::plain() reverses this without rounding.
    template <class M>
    void plain(M v) {
        if constexpr (std::is_same_v<M, bool>)
            u8(v ? 1 : 0);
        else if constexpr (std::is_same_v<M, std::int32_t>)
            i32(v);
        else
            i32(static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(v)));
    }
};

/// A plain record's class record (full or by metadata id) and its values.
template <class R>
void writePlainRecord(Out& o, const R& r, std::int32_t id, std::int32_t& metadataId, std::int32_t library) {
    // metadataId is shared by the records of one class and is zero until the first is written.
    // That first record spells out the layout and leaves its own id in metadataId; later ones name
    // that id and go straight to their values. With elements 5, 6 and 7, record 5 carries the
    // layout, and 6 and 7 take nine bytes plus their values. The caller must pass ids above zero.
    const auto layout = nrbfRecord(Tag<R>{});
    if (metadataId != 0) {
        o.u8(std::uint8_t(detail::RecordType::ClassWithId));
        o.i32(id);
        o.i32(metadataId);
    } else {
        metadataId = id;
        o.u8(std::uint8_t(detail::RecordType::ClassWithMembersAndTypes));
        o.i32(id);
        o.name(layout.className);
        o.i32(static_cast<std::int32_t>(std::tuple_size_v<decltype(layout.fields)>));
        // The class layout goes out column by column: first the names, then the type tags, then
        // the primitive codes. These folds therefore cannot be merged into one pass per field. The
        // comma fold runs left to right, which keeps the columns in field order.
        std::apply([&](const auto&... f) { (o.name(f.name), ...); }, layout.fields);
        std::apply([&](const auto&... f) { ((void(f), o.u8(std::uint8_t(BinaryType::Primitive))), ...); },
                   layout.fields);
        std::apply([&](const auto&... f) { (o.u8(code<std::remove_cvref_t<decltype(r.*(f.member))>>()), ...); },
                   layout.fields);
        o.i32(library);
    }
    std::apply([&](const auto&... f) { (o.plain(r.*(f.member)), ...); }, layout.fields);
}

/// The stream of `value`, or nullopt when it does not take the fast path.
template <Declared T>
std::optional<std::vector<std::uint8_t>> encode(const T& value, std::string_view library) {
    // This must be if constexpr. The other branch would not compile for a struct with, say, a
    // string member, because listFields() treats whatever is not plain as a vector of declared
    // records.
    if constexpr (!kFits<T>) {
        return std::nullopt;
    } else {
        const auto layout = nrbfRecord(Tag<T>{});
        if (!goodName(library) || !goodMembers(layout)) return std::nullopt;
        std::vector<ListField> lists = listFields(&value, layout, library);
        // Counts the root, a list record and an items array per list field, and then the elements.
        // Lists of 10 and 0 elements give 1 + 4 + 10 = 15. Empty lists that share an array are
        // still counted separately, so the sum errs towards the general path.
        std::size_t records = 1 + 2 * lists.size();
        for (const ListField& l : lists) {
            if (l.size > kMaxListSize || !l.good || !goodName(l.listClass)) return std::nullopt;
            records += l.size;
        }
        if (records > Limits::maxRecords) return std::nullopt;
        using namespace detail;
        // Slots: root, library, then per list field its list and its items array, then one shared
        // empty array per element class (by the group's first field).
        const std::size_t k = lists.size();
        // With two list fields, slots 2 and 3 are the lists, 4 and 5 their items arrays, and 6 and
        // 7 the shared empty arrays. An empty slot is indexed by group, so a slot of a later field
        // in a group stays unused.
        Ids ids(2 + 3 * k);
        const auto listSlot = [](std::size_t i) { return 2 + i; };
        const auto itemsSlot = [k](std::size_t i) { return 2 + k + i; };
        const auto emptySlot = [k](std::size_t group) { return 2 + 2 * k + group; };

        Out o;
        o.bytes.reserve(4096);
        o.u8(std::uint8_t(RecordType::Header));
        // The order of these first two lookups fixes the ids: the root gets 1 and the library 2.
        // The literal 1 in the root's class record below, and the literal 2 throughout decode(),
        // rely on it.
        o.i32(ids.of(0).first);
        o.i32(-1);
        o.i32(1);
        o.i32(0);
        const std::int32_t libraryId = ids.of(1).first;
        o.u8(std::uint8_t(RecordType::BinaryLibrary));
        o.i32(libraryId);
        o.name(library);

        o.u8(std::uint8_t(RecordType::ClassWithMembersAndTypes));
        o.i32(1);
        o.name(layout.className);
        o.i32(static_cast<std::int32_t>(std::tuple_size_v<decltype(layout.fields)>));
        std::apply([&](const auto&... f) { (o.name(f.name), ...); }, layout.fields);
        std::apply([&](const auto&... f) { (o.u8(kindOf<std::remove_cvref_t<decltype(value.*(f.member))>>()), ...); },
                   layout.fields);
        // Steps through lists in time with the fields that are not plain. Each pass over the
        // layout that uses it has to start again from 0.
        std::size_t listIndex = 0;
        const auto writeTypeInfo = [&](const auto& f) {
            using M = std::remove_cvref_t<decltype(value.*(f.member))>;
            if constexpr (kPlain<M>)
                o.u8(code<M>());
            else
                o.name(lists[listIndex++].listClass);
        };
        std::apply([&](const auto&... f) { (writeTypeInfo(f), ...); }, layout.fields);
        o.i32(libraryId);

        std::vector<std::int32_t> listIds(k);
        listIndex = 0;
        const auto writeValue = [&](const auto& f) {
            using M = std::remove_cvref_t<decltype(value.*(f.member))>;
            if constexpr (kPlain<M>) {
                o.plain(value.*(f.member));
            } else {
                // A list gets its id when its reference is written, ahead of the list record
                // itself. The first list field therefore has id 3, the second 4, and the items
                // arrays are numbered after the last of them.
                listIds[listIndex] = ids.of(listSlot(listIndex)).first;
                o.u8(std::uint8_t(RecordType::MemberReference));
                o.i32(listIds[listIndex]);
                ++listIndex;
            }
        };
        std::apply([&](const auto&... f) { (writeValue(f), ...); }, layout.fields);

        // The lists, then the items arrays met for the first time, then their elements.
        std::vector<std::int32_t> listMetadata(k, 0), itemsIds(k, 0);
        std::vector<bool> itemsWritten(k, false);
        for (std::size_t i = 0; i < k; ++i) {
            const ListField& l = lists[i];
            // The group's first field has an index no greater than i, so its full class
            // description is already in the stream when a later list refers to it.
            if (listMetadata[l.group] != 0) {
                o.u8(std::uint8_t(RecordType::ClassWithId));
                o.i32(listIds[i]);
                o.i32(listMetadata[l.group]);
            } else {
                listMetadata[l.group] = listIds[i];
                o.u8(std::uint8_t(RecordType::SystemClassWithMembersAndTypes));
                o.i32(listIds[i]);
                o.name(l.listClass);
                o.i32(3);
                o.name("_items");
                o.name("_size");
                o.name("_version");
                o.u8(std::uint8_t(BinaryType::Class));
                o.u8(std::uint8_t(BinaryType::Primitive));
                o.u8(std::uint8_t(BinaryType::Primitive));
                o.name(std::string(l.elementClass) + "[]");
                o.i32(libraryId);
                o.u8(std::uint8_t(PrimitiveType::Int32));
                o.u8(std::uint8_t(PrimitiveType::Int32));
            }
            // An empty list looks up the array shared by its group, a filled one its own. isNew is
            // false for a second empty list of the same class, and its array is then not written
            // again. A filled list is always new, so a skipped array never has elements.
            const auto [itemsId, isNew] = ids.of(l.size == 0 ? emptySlot(l.group) : itemsSlot(i));
            itemsIds[i] = itemsId;
            itemsWritten[i] = isNew;
            o.u8(std::uint8_t(RecordType::MemberReference));
            o.i32(itemsId);
            o.i32(static_cast<std::int32_t>(l.size));
            // The second count is _version, which goes up by one with each Add(). decode() insists
            // that the two are equal.
            o.i32(static_cast<std::int32_t>(l.size));
        }
        // Element ids are handed out array by array, then the elements are written in that order.
        std::vector<std::int32_t> elementIds;
        for (std::size_t i = 0; i < k; ++i) {
            if (!itemsWritten[i]) continue;
            const ListField& l = lists[i];
            const std::size_t capacity = grownCapacity(l.size);
            o.u8(std::uint8_t(RecordType::BinaryArray));
            o.i32(itemsIds[i]);
            o.u8(std::uint8_t(ArrayShape::Single));
            o.i32(1);
            o.i32(static_cast<std::int32_t>(capacity));
            o.u8(std::uint8_t(BinaryType::Class));
            o.name(l.elementClass);
            o.i32(libraryId);
            for (std::size_t e = 0; e < l.size; ++e) {
                elementIds.push_back(ids.fresh());
                o.u8(std::uint8_t(RecordType::MemberReference));
                o.i32(elementIds.back());
            }
            // The unused tail of the capacity is one run of nulls, in the shortest record that
            // holds it. 3 elements in 4 places leave a single null; 5 in 8 leave 3, counted in one
            // byte; 257 in 512 leave 255, which still fits the byte; 513 in 1024 leave 511, which
            // needs four bytes.
            const std::size_t nulls = capacity - l.size;
            if (nulls == 1) {
                o.u8(std::uint8_t(RecordType::ObjectNull));
            } else if (nulls > 1 && nulls < 256) {
                o.u8(std::uint8_t(RecordType::ObjectNullMultiple256));
                o.u8(static_cast<std::uint8_t>(nulls));
            } else if (nulls >= 256) {
                o.u8(std::uint8_t(RecordType::ObjectNullMultiple));
                o.i32(static_cast<std::int32_t>(nulls));
            }
        }
        std::vector<std::int32_t> elementMetadata(k, 0);
        // Runs on across the lists, because elementIds is one flat sequence in the order the
        // arrays were written. A list skipped below is empty and added no ids, so the two stay in
        // step.
        std::size_t next = 0;
        listIndex = 0;
        const auto writeElements = [&](const auto& f) {
            using M = std::remove_cvref_t<decltype(value.*(f.member))>;
            if constexpr (!kPlain<M>) {
                const std::size_t i = listIndex++;
                if (!itemsWritten[i]) return;
                for (const auto& r : value.*(f.member))
                    writePlainRecord(o, r, elementIds[next++], elementMetadata[lists[i].group], libraryId);
            }
        };
        std::apply([&](const auto&... f) { (writeElements(f), ...); }, layout.fields);
        o.u8(std::uint8_t(RecordType::MessageEnd));
        // The size is known only now. Giving up here hands the value to the general writer, which
        // starts afresh.
        if (o.bytes.size() > Limits::maxInputBytes) return std::nullopt;
        return std::move(o.bytes);
    }
}

// ---- [SECTION] reading ----------------------------------------------------------------------

/// Reads expected bytes; any difference or running off the end sets `ok` false for good.
class In {
public:
    explicit In(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    bool ok = true;

    // After a failure the reads return 0 and do not advance, so callers can run through a series
    // of expectations and look at ok once at the end. Loops whose length comes from the stream
    // test ok as they go.
    std::uint8_t u8() {
        if (!ok || pos_ >= bytes_.size()) return fail(), 0;
        return bytes_[pos_++];
    }
    std::int32_t i32() {
        // pos_ is never past the end, because each read checks what is left before it advances, so
        // the subtraction cannot wrap.
        if (!ok || bytes_.size() - pos_ < 4) return fail(), 0;
        const std::uint32_t v = std::uint32_t(bytes_[pos_]) | std::uint32_t(bytes_[pos_ + 1]) << 8 |
                                std::uint32_t(bytes_[pos_ + 2]) << 16 | std::uint32_t(bytes_[pos_ + 3]) << 24;
        pos_ += 4;
        return static_cast<std::int32_t>(v);
    }
    void expect(std::uint8_t v) {
        if (u8() != v) fail();
    }
    void expect(detail::RecordType t) { expect(std::uint8_t(t)); }
    void expectI32(std::int32_t v) {
        if (i32() != v) fail();
    }
    std::string_view name() {
        // If the input ends inside the prefix, the callback supplies zeros and clears ok, so ok is
        // tested as well as the result. The returned view points into the input and is valid as
        // long as that is. Its text is not checked for UTF-8 here.
        const std::optional<std::uint32_t> prefix = detail::readLengthPrefix([this] { return u8(); });
        if (!ok || !prefix || *prefix > bytes_.size() - pos_) return fail(), std::string_view();
        const std::size_t n = *prefix;
        const std::string_view s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        return s;
    }
    void expectName(std::string_view s) {
        if (name() != s) fail();
    }
    template <class M>
    void plain(M& out) {
        if constexpr (std::is_same_v<M, bool>) {
            const std::uint8_t b = u8();
            // A byte such as 2 is refused rather than read as true, since the writer produces 0 or
            // 1.
            if (b > 1) fail();
            out = b == 1;
        } else if constexpr (std::is_same_v<M, std::int32_t>) {
            out = i32();
        } else {
            out = std::bit_cast<float>(static_cast<std::uint32_t>(i32()));
        }
    }
    bool atEnd() const { return pos_ == bytes_.size(); }

private:
    void fail() { ok = false; }
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

/// Reads a plain record as writePlainRecord writes it.
template <class R>
void readPlainRecord(In& in, R& r, std::int32_t id, std::int32_t& metadataId) {
    const auto layout = nrbfRecord(Tag<R>{});
    if (metadataId != 0) {
        in.expect(detail::RecordType::ClassWithId);
        in.expectI32(id);
        in.expectI32(metadataId);
    } else {
        // Set before the layout has been verified. That does no harm: a mismatch clears ok, and
        // decode() then drops the whole result.
        metadataId = id;
        in.expect(detail::RecordType::ClassWithMembersAndTypes);
        in.expectI32(id);
        in.expectName(layout.className);
        in.expectI32(static_cast<std::int32_t>(std::tuple_size_v<decltype(layout.fields)>));
        std::apply([&](const auto&... f) { (in.expectName(f.name), ...); }, layout.fields);
        std::apply([&](const auto&... f) { ((void(f), in.expect(std::uint8_t(BinaryType::Primitive))), ...); },
                   layout.fields);
        std::apply([&](const auto&... f) { (in.expect(code<std::remove_cvref_t<decltype(r.*(f.member))>>()), ...); },
                   layout.fields);
        // The library id needs no parameter as it does when writing, because decode() has already
        // required it to be 2.
        in.expectI32(2);
    }
    std::apply([&](const auto&... f) { (in.plain(r.*(f.member)), ...); }, layout.fields);
}

/// The record in `bytes`, or nullopt when they are not exactly what encode() writes for it.
template <Declared T>
std::optional<T> decode(std::span<const std::uint8_t> bytes) {
    if constexpr (!kFits<T>) {
        return std::nullopt;
    } else {
        using namespace detail;
        if (bytes.size() > Limits::maxInputBytes) return std::nullopt;
        const auto layout = nrbfRecord(Tag<T>{});
        In in(bytes);
        in.expect(RecordType::Header);
        in.expectI32(1);
        in.expectI32(-1);
        in.expectI32(1);
        in.expectI32(0);
        in.expect(RecordType::BinaryLibrary);
        in.expectI32(2);
        // The library name is taken as found, not compared with a fixed one, so a file from
        // another build can still take this path. It then goes into the list class names expected
        // further down. The test of ok comes first because a failed read returns an empty view.
        const std::string_view library = in.name();
        if (!in.ok || !goodName(library)) return std::nullopt;
        std::vector<ListField> lists = listFields(static_cast<const T*>(nullptr), layout, library);
        const std::size_t k = lists.size();
        Ids ids(2 + 3 * k);
        // The results are not needed. The calls use up ids 1 and 2, so that the first list is
        // expected at 3, as in encode().
        ids.of(0);
        ids.of(1);
        const auto listSlot = [](std::size_t i) { return 2 + i; };
        const auto itemsSlot = [k](std::size_t i) { return 2 + k + i; };
        const auto emptySlot = [k](std::size_t group) { return 2 + 2 * k + group; };

        in.expect(RecordType::ClassWithMembersAndTypes);
        in.expectI32(1);
        in.expectName(layout.className);
        in.expectI32(static_cast<std::int32_t>(std::tuple_size_v<decltype(layout.fields)>));
        std::apply([&](const auto&... f) { (in.expectName(f.name), ...); }, layout.fields);
        // Filled in privately and returned only once the whole stream has matched, so a failed
        // attempt leaves no trace for the caller.
        T out{};
        std::apply(
            [&](const auto&... f) { (in.expect(kindOf<std::remove_cvref_t<decltype(out.*(f.member))>>()), ...); },
            layout.fields);
        std::size_t listIndex = 0;
        const auto readTypeInfo = [&](const auto& f) {
            using M = std::remove_cvref_t<decltype(out.*(f.member))>;
            if constexpr (kPlain<M>)
                in.expect(code<M>());
            else
                in.expectName(lists[listIndex++].listClass);
        };
        std::apply([&](const auto&... f) { (readTypeInfo(f), ...); }, layout.fields);
        in.expectI32(2);

        std::vector<std::int32_t> listIds(k);
        listIndex = 0;
        const auto readValue = [&](const auto& f) {
            using M = std::remove_cvref_t<decltype(out.*(f.member))>;
            if constexpr (kPlain<M>) {
                in.plain(out.*(f.member));
            } else {
                listIds[listIndex] = ids.of(listSlot(listIndex)).first;
                in.expect(RecordType::MemberReference);
                in.expectI32(listIds[listIndex]);
                ++listIndex;
            }
        };
        std::apply([&](const auto&... f) { (readValue(f), ...); }, layout.fields);

        std::vector<std::int32_t> listMetadata(k, 0), itemsIds(k, 0);
        std::vector<bool> itemsWritten(k, false);
        for (std::size_t i = 0; i < k && in.ok; ++i) {
            ListField& l = lists[i];
            if (listMetadata[l.group] != 0) {
                in.expect(RecordType::ClassWithId);
                in.expectI32(listIds[i]);
                in.expectI32(listMetadata[l.group]);
            } else {
                listMetadata[l.group] = listIds[i];
                in.expect(RecordType::SystemClassWithMembersAndTypes);
                in.expectI32(listIds[i]);
                in.expectName(l.listClass);
                in.expectI32(3);
                in.expectName("_items");
                in.expectName("_size");
                in.expectName("_version");
                in.expect(std::uint8_t(BinaryType::Class));
                in.expect(std::uint8_t(BinaryType::Primitive));
                in.expect(std::uint8_t(BinaryType::Primitive));
                in.expectName(std::string(l.elementClass) + "[]");
                in.expectI32(2);
                in.expect(std::uint8_t(PrimitiveType::Int32));
                in.expect(std::uint8_t(PrimitiveType::Int32));
            }
            in.expect(RecordType::MemberReference);
            // The id comes before the size in the stream, but which id is right depends on whether
            // the list is empty. It is therefore held here and compared after the size has been
            // read.
            const std::int32_t itemsId = in.i32();
            const std::int32_t size = in.i32();
            in.expectI32(size);  // _version: a list filled by Add() alone
            // The sign is tested before the cast, because a negative size would turn into a huge
            // unsigned one.
            if (!in.ok || size < 0 || static_cast<std::size_t>(size) > kMaxListSize) return std::nullopt;
            l.size = static_cast<std::size_t>(size);
            const auto [expectedId, isNew] = ids.of(l.size == 0 ? emptySlot(l.group) : itemsSlot(i));
            if (itemsId != expectedId) return std::nullopt;
            itemsIds[i] = itemsId;
            itemsWritten[i] = isNew;
        }
        std::vector<std::int32_t> elementIds;
        for (std::size_t i = 0; i < k && in.ok; ++i) {
            if (!itemsWritten[i]) continue;
            const ListField& l = lists[i];
            const std::size_t capacity = grownCapacity(l.size);
            in.expect(RecordType::BinaryArray);
            in.expectI32(itemsIds[i]);
            in.expect(std::uint8_t(ArrayShape::Single));
            in.expectI32(1);
            in.expectI32(static_cast<std::int32_t>(capacity));
            in.expect(std::uint8_t(BinaryType::Class));
            in.expectName(l.elementClass);
            in.expectI32(2);
            for (std::size_t e = 0; e < l.size && in.ok; ++e) {
                // The ids are computed, not taken from the stream, so elements numbered in another
                // order end the fast path here.
                elementIds.push_back(ids.fresh());
                in.expect(RecordType::MemberReference);
                in.expectI32(elementIds.back());
            }
            const std::size_t nulls = capacity - l.size;
            if (nulls == 1) {
                in.expect(RecordType::ObjectNull);
            } else if (nulls > 1 && nulls < 256) {
                in.expect(RecordType::ObjectNullMultiple256);
                in.expect(static_cast<std::uint8_t>(nulls));
            } else if (nulls >= 256) {
                in.expect(RecordType::ObjectNullMultiple);
                in.expectI32(static_cast<std::int32_t>(nulls));
            }
        }
        // This return must stay ahead of the element pass. The loops above stop at the first
        // mismatch and can leave elementIds shorter than the sizes claim, and readElements indexes
        // it without a check. It also means that a list is allocated only after a reference for
        // each of its elements has been read.
        if (!in.ok) return std::nullopt;
        std::vector<std::int32_t> elementMetadata(k, 0);
        std::size_t next = 0;
        listIndex = 0;
        const auto readElements = [&](const auto& f) {
            using M = std::remove_cvref_t<decltype(out.*(f.member))>;
            if constexpr (!kPlain<M>) {
                const std::size_t i = listIndex++;
                if (!in.ok) return;
                auto& list = out.*(f.member);
                // Sized in one step, so the references used in the loop below stay valid. Each
                // default element is then overwritten field by field.
                list.assign(lists[i].size, typename M::value_type{});
                if (!itemsWritten[i]) return;
                for (auto& r : list) {
                    if (!in.ok) return;
                    readPlainRecord(in, r, elementIds[next++], elementMetadata[lists[i].group]);
                }
            }
        };
        std::apply([&](const auto&... f) { (readElements(f), ...); }, layout.fields);
        in.expect(RecordType::MessageEnd);
        // Bytes after the end record also count as a mismatch, even when everything before them
        // was read without one.
        if (!in.ok || !in.atEnd()) return std::nullopt;
        return out;
    }
}

}  // namespace eng::nrbf::fast

// Typed records over the MS-NRBF graph: declare a struct's layout in the file once, then encode
// and decode the struct directly.
//
// Declare the layout next to the struct, as a function `nrbfRecord` in the struct's own
// namespace (found by argument-dependent lookup), listing the members in file order. The layout
// is the record's one field list: the game folds its reflection table from the same tuple
// (eng::Reflect<T>::fields(nrbfRecord(Tag<T>{}).fields)), and a layout that leaves out a member
// of an aggregate struct does not compile, so a field cannot reach the console without the file.
//
//   inline auto nrbfRecord(eng::nrbf::Tag<PlayerEnvironment>) {
//       using eng::nrbf::field;
//       return eng::nrbf::record("PlayerEnvironment",
//                                field("ID", &PlayerEnvironment::ID),
//                                field("UnlockPrice", &PlayerEnvironment::UnlockPrice),
//                                field("isLocked", &PlayerEnvironment::isLocked));
//   }
//
// Field types and what they are in the file:
//   std::int32_t -> Int32      bool -> Boolean      float -> Single
//   std::string  -> String (valid UTF-8; a null in a file reads as "")
//   std::vector<R>, R a declared record -> System.Collections.Generic.List`1 of R
//
// Then:
//   std::vector<std::uint8_t> bytes = eng::nrbf::encode(data);        // library kGameLibrary
//   std::vector<std::string> warnings;
//   auto data = eng::nrbf::decode<PlayerDataSerializeable>(bytes, &warnings);
//
// Records of plain fields and lists of such records (the save file) take a fast path straight
// from the layout, with the same bytes and the same results (nrbf_typed_stream.h); any other
// record, and any stream not in exactly the writer's form, takes the general graph.
//
// Decoding takes members by name, in any order, from a file of any library (another build). A
// member the file lacks keeps the struct's default and a member the struct lacks is skipped;
// both add a warning (and, for decodeInto, a Mismatch entry). Everything else that does not fit
// (another class, a member of another type, a null list or list element) and every damaged
// stream throws eng::nrbf::Error.
//
// decodeInto(bytes, record, &warnings, &mismatch) reads over a record the caller has filled
// (with the defaults of a new game, say): what the file lacks keeps the caller's value, list
// elements by position, and `mismatch` names what did not match.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <tuple>
#include <type_traits>

#include "platform/serializer/nrbf.h"

namespace eng::nrbf {

/// Selects the declaration of T (`nrbfRecord(Tag<T>)`).
template <class T>
struct Tag {};

/// One member of a record: its name in the file and the struct member it maps to.
template <class T, class M>
struct Field {
    std::string_view name;
    M T::*member;
};

template <class T, class M>
constexpr Field<T, M> field(std::string_view name, M T::*member) {
    return {name, member};
}

/// A record's class name in the file and its fields in file order.
template <class T, class... Fields>
struct RecordLayout {
    std::string_view className;
    std::tuple<Fields...> fields;
};

template <class T, class... M>
constexpr RecordLayout<T, Field<T, M>...> record(std::string_view className, Field<T, M>... fields) {
    return {className, {fields...}};
}

/// A struct with a layout declaration.
template <class T>
concept Declared = requires {
    nrbfRecord(Tag<T>{});
};

/// The type of T's layout: RecordLayout<T, Field<T, M>...>.
template <Declared T>
using LayoutOf = decltype(nrbfRecord(Tag<T>{}));

/// Number of fields in T's layout.
template <Declared T>
inline constexpr std::size_t kFieldCount = std::tuple_size_v<decltype(LayoutOf<T>::fields)>;

/// Members that did not match while a record was read, as "Class.Member".
struct Mismatch {
    std::vector<std::string> missing;  ///< declared by the struct, absent from the file
    std::vector<std::string> unknown;  ///< in the file, not declared by the struct
    bool empty() const { return missing.empty() && unknown.empty(); }
};

template <Declared T>
Object toObject(const T& value, std::string_view library = kGameLibrary);
template <Declared T>
T fromObject(const Object& object, std::vector<std::string>* warnings = nullptr);
template <Declared T>
void readInto(const Object& object, T& out, std::vector<std::string>* warnings = nullptr, Mismatch* mismatch = nullptr);

namespace detail {
/// Converts to any member type, so an aggregate's members can be counted by how many
/// initializers it takes.
struct AnyMember {
    template <class U>
    constexpr operator U() const noexcept;
};
}  // namespace detail

/// Number of members of an aggregate struct (of scalars, strings and vectors: a member that is
/// itself an aggregate would be counted by its own members).
template <class T, class... A>
constexpr std::size_t memberCount() {
    if constexpr (requires { T{A{}..., detail::AnyMember{}}; })
        return memberCount<T, A..., detail::AnyMember>();
    else
        return sizeof...(A);
}

namespace detail {

template <class M>
struct IsVector : std::false_type {};
template <class R>
struct IsVector<std::vector<R>> : std::true_type {};

/// Every member of an aggregate struct is in its layout (other types cannot be counted).
template <class T>
constexpr bool listsEveryMember() {
    if constexpr (std::is_aggregate_v<T>)
        return memberCount<T>() == kFieldCount<T>;
    else
        return true;
}

inline void warn(std::vector<std::string>* warnings, std::string message) {
    if (warnings && std::find(warnings->begin(), warnings->end(), message) == warnings->end()) {
        warnings->push_back(std::move(message));
    }
}

template <class M>
void put(Object& o, std::string_view name, const M& v, std::string_view library) {
    std::string key(name);
    if constexpr (std::is_same_v<M, bool>) {
        o.add(std::move(key), Primitive::boolean(v));
    } else if constexpr (std::is_same_v<M, std::int32_t>) {
        o.add(std::move(key), Primitive::int32(v));
    } else if constexpr (std::is_same_v<M, float>) {
        o.add(std::move(key), Primitive::single(v));
    } else if constexpr (std::is_same_v<M, std::string>) {
        o.add(std::move(key), v);
    } else if constexpr (IsVector<M>::value) {
        using R = typename M::value_type;
        List list{std::string(nrbfRecord(Tag<R>{}).className), std::string(library)};
        list.items.reserve(v.size());
        for (const R& item : v) list.items.emplace_back(toObject(item, library));
        o.add(std::move(key), std::move(list));
    } else {
        static_assert(IsVector<M>::value,
                      "field type must be int32_t, bool, float, std::string or std::vector of a record");
    }
}

inline void note(std::vector<std::string>* names, std::string name) {
    if (names && std::find(names->begin(), names->end(), name) == names->end()) names->push_back(std::move(name));
}

template <class M>
void take(const Object& o, std::string_view name, M& out, std::vector<std::string>* warnings, Mismatch* mismatch) {
    const Member* m = o.find(name);
    const auto where = [&] { return o.className + "." + std::string(name); };
    if (!m) {
        warn(warnings, where() + " is missing; the default is kept");
        note(mismatch ? &mismatch->missing : nullptr, where());
        return;
    }
    const auto primitive = [&](PrimitiveType type, const char* typeName) -> const Primitive& {
        const Primitive* p = m->value.get<Primitive>();
        if (!p || p->type != type) throw Error(where() + " is not " + typeName);
        return *p;
    };
    if constexpr (std::is_same_v<M, bool>) {
        out = primitive(PrimitiveType::Boolean, "a Boolean").asBool();
    } else if constexpr (std::is_same_v<M, std::int32_t>) {
        out = primitive(PrimitiveType::Int32, "an Int32").asInt32();
    } else if constexpr (std::is_same_v<M, float>) {
        out = primitive(PrimitiveType::Single, "a Single").asSingle();
    } else if constexpr (std::is_same_v<M, std::string>) {
        if (const auto* s = m->value.get<std::string>()) {
            out = *s;
        } else if (m->value.isNull()) {
            out.clear();
        } else {
            throw Error(where() + " is not a string");
        }
    } else {
        using R = typename M::value_type;
        const std::string_view element = nrbfRecord(Tag<R>{}).className;
        const List* list = m->value.get<List>();
        if (!list) throw Error(where() + (m->value.isNull() ? " is null" : " is not a list"));
        if (list->elementClass != element)
            throw Error(where() + " is a list of " + list->elementClass + ", not " + std::string(element));
        // Element i is read over what `out` held at i, so its missing members keep that value.
        M items;
        items.reserve(list->items.size());
        for (std::size_t i = 0; i < list->items.size(); ++i) {
            const Object* record = list->items[i].get<Object>();
            if (!record) throw Error(where() + " holds a null element");
            items.push_back(i < out.size() ? out[i] : R{});
            readInto<R>(*record, items.back(), warnings, mismatch);
        }
        out = std::move(items);
    }
}

}  // namespace detail

/// The graph of `value`, its records recorded in `library`.
template <Declared T>
Object toObject(const T& value, std::string_view library) {
    static_assert(detail::listsEveryMember<T>(), "the layout (nrbfRecord) must list every member of the struct");
    const auto layout = nrbfRecord(Tag<T>{});
    Object o{std::string(layout.className), std::string(library)};
    o.members.reserve(std::tuple_size_v<decltype(layout.fields)>);
    std::apply([&](const auto&... f) { (detail::put(o, f.name, value.*(f.member), library), ...); }, layout.fields);
    return o;
}

/// Reads `object` over `out`: members the file lacks keep their value in `out`.
template <Declared T>
void readInto(const Object& object, T& out, std::vector<std::string>* warnings, Mismatch* mismatch) {
    static_assert(detail::listsEveryMember<T>(), "the layout (nrbfRecord) must list every member of the struct");
    const auto layout = nrbfRecord(Tag<T>{});
    if (object.className != layout.className) {
        throw Error("expected a " + std::string(layout.className) + " record, found " + object.className);
    }
    std::apply([&](const auto&... f) { (detail::take(object, f.name, out.*(f.member), warnings, mismatch), ...); },
               layout.fields);
    const auto names = std::apply(
        [](const auto&... f) { return std::array<std::string_view, sizeof...(f)>{f.name...}; }, layout.fields);
    for (const Member& m : object.members) {
        if (std::find(names.begin(), names.end(), m.name) == names.end()) {
            detail::warn(warnings, object.className + "." + m.name + " is not known; it is skipped");
            detail::note(mismatch ? &mismatch->unknown : nullptr, object.className + "." + m.name);
        }
    }
}

/// The struct held by `object`; see the top of this file for what is tolerated.
template <Declared T>
T fromObject(const Object& object, std::vector<std::string>* warnings) {
    T out{};
    readInto(object, out, warnings);
    return out;
}

namespace fast {
// nrbf_typed_stream.h: records of plain fields and lists of them, straight from the layout.
template <Declared T>
std::optional<std::vector<std::uint8_t>> encode(const T& value, std::string_view library);
template <Declared T>
std::optional<T> decode(std::span<const std::uint8_t> bytes);
}  // namespace fast

/// The stream of `value` (throws Error, see write()).
template <Declared T>
std::vector<std::uint8_t> encode(const T& value, std::string_view library = kGameLibrary) {
    if (auto bytes = fast::encode(value, library)) return std::move(*bytes);
    return write(toObject(value, library));
}

/// The struct a stream holds; read() and fromObject() warnings go to `warnings`.
template <Declared T>
T decode(std::span<const std::uint8_t> bytes, std::vector<std::string>* warnings = nullptr) {
    // The exact form the writer (and the reference formatter) gives such a record has nothing to
    // warn about; anything else takes the general reader.
    if (auto value = fast::decode<T>(bytes)) return std::move(*value);
    ReadResult r = read(bytes);
    if (warnings) warnings->insert(warnings->end(), r.warnings.begin(), r.warnings.end());
    return fromObject<T>(r.root, warnings);
}

/// Reads the stream over `out` (see the top of this file); throws Error as decode() does, and
/// then leaves `out` as it was.
template <Declared T>
void decodeInto(std::span<const std::uint8_t> bytes, T& out, std::vector<std::string>* warnings = nullptr,
                Mismatch* mismatch = nullptr) {
    // The exact form holds every member, so nothing of `out` shows through: the fast path serves.
    if (auto value = fast::decode<T>(bytes)) {
        out = std::move(*value);
        return;
    }
    ReadResult r = read(bytes);
    if (warnings) warnings->insert(warnings->end(), r.warnings.begin(), r.warnings.end());
    T merged = out;
    readInto(r.root, merged, warnings, mismatch);
    out = std::move(merged);
}

}  // namespace eng::nrbf

#include "platform/serializer/nrbf_typed_stream.h"

// JSON codecs: how every field kind is written to JSON, read from it and copied while cloning.
// Scene files, templates, the console and UI bindings all go through these.
//
// Index
//   [SECTION] Enumeration names (TRACTOR_ENUM fills EnumTraits)
//   [SECTION] Scalars: bool, integers, floats, strings, enumerations
//   [SECTION] Math: vectors, quaternions, colours
//   [SECTION] References: scene objects, transforms, components, templates
//   [SECTION] Containers and records
//
// A codec reports a value it cannot take with ReflectError ("expected a number, got ..."); the
// caller adds where the value was (file, object, component, field).
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/type_registry.h"

namespace eng {

// [SECTION] Enumeration names

template <class E>
struct EnumTraits {
    static constexpr bool defined = false;
};

/// True when `value` nests arrays and objects more than `limit` deep (checked without recursion,
/// so a hostile value cannot exhaust the stack here; anything that walks values recursively, such
/// as dump(), must be given only values that pass).
bool nestedDeeperThan(const json& value, std::size_t limit);

namespace detail {
std::vector<std::string> splitNames(const char* list);
[[noreturn]] void badValue(const char* expected, const json& got);
[[noreturn]] void notAnEnumValue(int64_t value, const std::vector<std::string>& names);
}  // namespace detail

// [SECTION] Scalars: bool, integers, floats, strings, enumerations

/// How a field kind is written to JSON, read from it (authored data, the console) and copied
/// from an original to its clone.
template <class T, class Enable = void>
struct Codec;

template <class T>
struct Reflect;

template <class T>
concept RecordType = requires(Reflect<T>& r) {
    T::reflect(r);
}
&&!std::is_base_of_v<Component, T>;

/// The table of a record type (defined with the builders, reflect_builders.h).
template <class T>
const TypeInfo& recordType();

template <>
struct Codec<bool> {
    static json write(bool v) { return v; }
    static void read(bool& v, const json& j, RefResolver&) {
        if (j.is_boolean())
            v = j.get<bool>();
        else if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1))
            v = j.get<int64_t>() == 1;
        else
            detail::badValue("a bool", j);
    }
    static void copy(bool& d, const bool& s, const CloneMap&) { d = s; }
};

namespace detail {
[[noreturn]] void badWholeNumber(const json& got, double min, double maxExclusive);

/// A JSON number as a whole number that fits T, or an error saying why not.
template <class T>
T wholeNumber(const json& j) {
    using L = std::numeric_limits<T>;
    // The range as doubles that are exact: [-2^digits, 2^digits) signed, [0, 2^digits) unsigned.
    const double top = std::ldexp(1.0, L::digits);
    const double bottom = L::is_signed ? -top : 0.0;
    if (j.is_number_unsigned()) {
        if (j.get<uint64_t>() <= static_cast<uint64_t>(L::max())) return static_cast<T>(j.get<uint64_t>());
    } else if (j.is_number_integer()) {
        const int64_t i = j.get<int64_t>();
        if (i >= static_cast<int64_t>(L::min()) &&
            (i < 0 || static_cast<uint64_t>(i) <= static_cast<uint64_t>(L::max())))
            return static_cast<T>(i);
    } else if (j.is_number_float()) {
        const double d = j.get<double>();
        if (d == std::floor(d) && d >= bottom && d < top) return static_cast<T>(d);
    } else {
        badValue("an integer", j);
    }
    badWholeNumber(j, bottom, top);
}
}  // namespace detail

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static json write(T v) { return v; }
    static void read(T& v, const json& j, RefResolver&) { v = detail::wholeNumber<T>(j); }
    static void copy(T& d, const T& s, const CloneMap&) { d = s; }
};

/// Numbers are finite and within the type's range: 1e300 is refused rather than read as infinity.
template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static json write(T v) { return v; }
    static void read(T& v, const json& j, RefResolver&) {
        if (!j.is_number()) detail::badValue("a number", j);
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            detail::badValue("a finite number within the float range", j);
        v = static_cast<T>(d);
    }
    static void copy(T& d, const T& s, const CloneMap&) { d = s; }
};

template <>
struct Codec<std::string> {
    static json write(const std::string& v) { return v; }
    static void read(std::string& v, const json& j, RefResolver&) {
        if (!j.is_string()) detail::badValue("a string", j);
        v = j.get<std::string>();
    }
    static void copy(std::string& d, const std::string& s, const CloneMap&) { d = s; }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static_assert(EnumTraits<E>::defined, "declare the enum's names with TRACTOR_ENUM");
    static json write(E v) {
        const auto& names = EnumTraits<E>::names();
        const auto i = static_cast<size_t>(v);
        if (i < names.size()) return names[i];
        return static_cast<int64_t>(v);
    }
    static void read(E& v, const json& j, RefResolver&) {
        const auto& names = EnumTraits<E>::names();
        if (j.is_string()) {
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == j.get<std::string>()) {
                    v = static_cast<E>(i);
                    return;
                }
            detail::badValue("one of the enumeration's names", j);
        }
        if (j.is_number_integer()) {
            // A value outside the names (a hand-edited file, 'set ... 7') would index past every
            // table the game keeps by it.
            if (j.get<int64_t>() < 0 || j.get<int64_t>() >= static_cast<int64_t>(names.size()))
                detail::notAnEnumValue(j.get<int64_t>(), names);
            v = static_cast<E>(j.get<int64_t>());
            return;
        }
        detail::badValue("an enumeration name or value", j);
    }
    static void copy(E& d, const E& s, const CloneMap&) { d = s; }
};

// [SECTION] Math: vectors, quaternions, colours

namespace detail {
void readFloats(float* out, size_t n, const json& j, const char* what);
}

template <glm::length_t N>
struct Codec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static json write(const V& v) {
        json a = json::array();
        for (glm::length_t i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
    static void read(V& v, const json& j, RefResolver&) { detail::readFloats(&v[0], N, j, "a vector"); }
    static void copy(V& d, const V& s, const CloneMap&) { d = s; }
};

/// Refuses a position (authored or set from the console) farther than kWorldExtent
/// (transform.h) from the origin on any axis.
void checkPosition(const vec3& p);

/// Quaternions are authored as Euler degrees [x, y, z] or as {"x","y","z","w"}.
template <>
struct Codec<quat> {
    static json write(const quat& q);
    static void read(quat& q, const json& j, RefResolver&);
    static void copy(quat& d, const quat& s, const CloneMap&) { d = s; }
};

/// Colours are [r, g, b], [r, g, b, a] (0..1) or "#rrggbb" / "#rrggbbaa".
template <>
struct Codec<Color> {
    static json write(const Color& c);
    static void read(Color& c, const json& j, RefResolver&);
    static void copy(Color& d, const Color& s, const CloneMap&) { d = s; }
};

// [SECTION] References: scene objects, transforms, components, templates

template <>
struct Codec<SceneObject*> {
    static json write(SceneObject* o);
    static void read(SceneObject*& o, const json& j, RefResolver& refs);
    static void copy(SceneObject*& d, SceneObject* const& s, const CloneMap& m) { d = s ? m.map(s) : nullptr; }
};

/// A transform is referred to by its object ("@id"), like a scene object.
template <>
struct Codec<Transform*> {
    static json write(Transform* t);
    static void read(Transform*& t, const json& j, RefResolver& refs);
    static void copy(Transform*& d, Transform* const& s, const CloneMap& m);
};

namespace detail {
json writeComponentRef(const Component* c);
}

template <class T>
struct Codec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static json write(T* c) { return detail::writeComponentRef(c); }
    static void read(T*& c, const json& j, RefResolver& refs) {
        if (j.is_null()) {
            c = nullptr;
            return;
        }
        if (!j.is_string()) detail::badValue("a reference", j);
        c = dynamic_cast<T*>(refs.component(j.get<std::string>(), T::staticType()));
    }
    static void copy(T*& d, T* const& s, const CloneMap& m) {
        d = s ? static_cast<T*>(m.map(static_cast<Component*>(s))) : nullptr;
    }
};

template <>
struct Codec<Template> {
    static json write(const Template& t);
    static void read(Template& t, const json& j, RefResolver& refs);
    static void copy(Template& d, const Template& s, const CloneMap& m) {
        d = s;
        d.root = s.root ? m.map(s.root) : nullptr;
    }
};

// [SECTION] Containers and records

template <class T>
struct Codec<std::vector<T>> {
    static json write(const std::vector<T>& v) {
        json a = json::array();
        for (const auto& e : v) a.push_back(Codec<T>::write(e));
        return a;
    }
    /// A list of references has no empty (null) entries, unless its field allows them
    /// (Reflect<T>::field with kEmptyEntriesAllowed): code walks such lists without asking.
    static void read(std::vector<T>& v, const json& j, RefResolver& refs, bool emptyEntriesAllowed = false) {
        if (!j.is_array()) detail::badValue("an array", j);
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
                if constexpr (std::is_pointer_v<T>) {
                    if (j[i].is_null()) {
                        if (emptyEntriesAllowed) continue;
                        throw ReflectError("an empty entry (null); every entry must name an object");
                    }
                }
                Codec<T>::read(out[i], j[i], refs);
            } catch (const ReflectError& e) {
                throw ReflectError("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        v = std::move(out);
    }
    static void copy(std::vector<T>& d, const std::vector<T>& s, const CloneMap& m) {
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) Codec<T>::copy(d[i], s[i], m);
    }
};

namespace detail {
json writeFields(const TypeInfo& type, const void* self);
void readFields(const TypeInfo& type, void* self, const json& j, RefResolver& refs);
void copyFields(const TypeInfo& type, void* dst, const void* src, const CloneMap& m);
}  // namespace detail

template <RecordType T>
struct Codec<T> {
    static json write(const T& v) { return detail::writeFields(recordType<T>(), &v); }
    static void read(T& v, const json& j, RefResolver& refs) { detail::readFields(recordType<T>(), &v, j, refs); }
    static void copy(T& d, const T& s, const CloneMap& m) { detail::copyFields(recordType<T>(), &d, &s, m); }
};

}  // namespace eng

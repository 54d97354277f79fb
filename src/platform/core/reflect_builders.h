// Reflection builders: Reflect<T> and StaticReflect, which a type's `reflect` function fills
// with its fields and operations, the one-time construction and registration of each type, and
// the macros that declare and register types.
//
// Index
//   [SECTION] Field ranges: FieldRange, the checks behind Reflect<T>::field(name, member, range)
//   [SECTION] Calling operations with JSON arguments
//   [SECTION] Reflect<T> and StaticReflect
//   [SECTION] Building and registering types
//   [SECTION] Macros: TRACTOR_REGISTER, TRACTOR_RECORD, TRACTOR_REGISTER_STATIC, TRACTOR_ENUM
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/json_codecs.h"
#include "platform/core/type_registry.h"

namespace eng {

// [SECTION] Field ranges

/// The bounds of an authored number, inclusive.
struct FieldRange {
    double min;
    double max;
};

/// Marks a list of references whose entries may be empty (null), such as the focus buttons of
/// pop-ups by number, where a pop-up without buttons has none; every other list refuses them.
struct EmptyEntriesAllowed {};
inline constexpr EmptyEntriesAllowed kEmptyEntriesAllowed{};

namespace detail {
template <class M>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {};

[[noreturn]] void outOfRange(const FieldRange& range, const std::string& got, const char* what);
void checkCount(std::size_t count, const FieldRange& range);

template <class F>
void checkRange(const F& v, const FieldRange& range) {
    if constexpr (std::is_arithmetic_v<F> && !std::is_same_v<F, bool>) {
        const double d = static_cast<double>(v);
        if (!(d >= range.min && d <= range.max)) outOfRange(range, Codec<F>::write(v).dump(), "");
    } else if constexpr (requires {
                             v.length();
                             v[0];
                         }) {
        for (int i = 0; i < static_cast<int>(v.length()); ++i) {
            const double d = static_cast<double>(v[i]);
            if (!(d >= range.min && d <= range.max)) outOfRange(range, Codec<F>::write(v).dump(), "each component ");
        }
    } else {
        static_assert(std::is_arithmetic_v<F>, "a range applies to numbers, vectors of numbers and arrays");
    }
}
}  // namespace detail

// [SECTION] Calling operations with JSON arguments

namespace detail {
template <class T>
T* self(void* p) {
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<T*>(static_cast<Component*>(p));
    else
        return static_cast<T*>(p);
}
template <class T>
const T* self(const void* p) {
    if constexpr (std::is_base_of_v<Component, T>)
        return static_cast<const T*>(static_cast<const Component*>(p));
    else
        return static_cast<const T*>(p);
}
template <class A>
using Arg = std::remove_cvref_t<A>;

template <class T, class R, class... A, size_t... I>
json callWith(T* obj, R (T::*fn)(A...), const std::vector<json>& args, RefResolver& refs, std::index_sequence<I...>) {
    std::tuple<Arg<A>...> values{};
    (Codec<Arg<A>>::read(std::get<I>(values), args[I], refs), ...);
    if constexpr (std::is_void_v<R>) {
        (obj->*fn)(std::get<I>(values)...);
        return json();
    } else {
        return Codec<std::remove_cvref_t<R>>::write((obj->*fn)(std::get<I>(values)...));
    }
}
}  // namespace detail

// [SECTION] Reflect<T> and StaticReflect

/// Builder of a component's or record's table, handed to its `reflect` function.
template <class T>
struct Reflect {
    TypeInfo& info;

    template <class B>
    Reflect& base() {
        info.base = &B::staticType();
        return *this;
    }

    template <class F>
    Reflect& field(std::string_view name, F T::*member) {
        FieldInfo f;
        f.name = std::string(name);
        f.write = [member](const void* p) { return Codec<F>::write(detail::self<T>(p)->*member); };
        f.read = [member](void* p, const json& j, RefResolver& refs) {
            Codec<F>::read(detail::self<T>(p)->*member, j, refs);
        };
        f.copy = [member](void* d, const void* s, const CloneMap& m) {
            Codec<F>::copy(detail::self<T>(d)->*member, detail::self<T>(s)->*member, m);
        };
        info.fields.push_back(std::move(f));
        return *this;
    }

    /// A number field (or a vector's components, or an array's length) that authored data and
    /// the console may set only within `range`: sizes and counts that memory depends on, and
    /// quantities the simulation needs in bounds. A value outside is refused and the field
    /// keeps its value.
    template <class F>
    Reflect& field(std::string_view name, F T::*member, FieldRange range) {
        field(name, member);
        info.fields.back().read = [member, range](void* p, const json& j, RefResolver& refs) {
            F& target = detail::self<T>(p)->*member;
            if constexpr (detail::IsVector<F>::value) {
                if (j.is_array()) detail::checkCount(j.size(), range);
                Codec<F>::read(target, j, refs);
            } else {
                F value = target;
                Codec<F>::read(value, j, refs);
                detail::checkRange(value, range);
                target = std::move(value);
            }
        };
        return *this;
    }

    /// A list of references whose entries may be empty (see EmptyEntriesAllowed).
    template <class E>
    Reflect& field(std::string_view name, std::vector<E*> T::*member, EmptyEntriesAllowed) {
        field(name, member);
        info.fields.back().read = [member](void* p, const json& j, RefResolver& refs) {
            Codec<std::vector<E*>>::read(detail::self<T>(p)->*member, j, refs, true);
        };
        return *this;
    }

    /// What a type's authored values must be as a whole (across fields and objects, references
    /// followed): run once a scene or template file is built; `fn` throws ReflectError, and the
    /// file is refused with the message, naming the object.
    Reflect& check(void (T::*fn)() const) {
        static_assert(std::is_base_of_v<Component, T>, "checks belong to components");
        info.check = [fn](const Component& c) { (static_cast<const T&>(c).*fn)(); };
        return *this;
    }

    /// One field per entry of `list`, in order: a tuple of entries with a `name` and a `member`
    /// pointer, such as the field list of a saved record's file layout (nrbf_record.h), so the
    /// record is declared once for both.
    template <class... E>
    Reflect& fields(const std::tuple<E...>& list) {
        std::apply([this](const auto&... e) { (field(e.name, e.member), ...); }, list);
        return *this;
    }

    template <class R, class... A>
    Reflect& op(const char* name, R (T::*fn)(A...)) {
        static_assert(std::is_base_of_v<Component, T>, "operations belong to components");
        OpInfo o;
        o.name = name;
        o.arity = sizeof...(A);
        o.call = [fn](Component* c, const std::vector<json>& args, RefResolver& refs) -> json {
            if (args.size() != sizeof...(A))
                throw ReflectError("expects " + std::to_string(sizeof...(A)) + " argument(s), got " +
                                   std::to_string(args.size()));
            return detail::callWith(static_cast<T*>(c), fn, args, refs, std::index_sequence_for<A...>{});
        };
        info.ops.push_back(std::move(o));
        return *this;
    }
};

/// Builder for the static fields of a static-state class (e.g. the global game state).
struct StaticReflect {
    TypeInfo& info;
    template <class F>
    StaticReflect& field(const char* name, F* ptr) {
        FieldInfo f;
        f.name = name;
        f.write = [ptr](const void*) { return Codec<F>::write(*ptr); };
        f.read = [ptr](void*, const json& j, RefResolver& refs) { Codec<F>::read(*ptr, j, refs); };
        f.copy = [](void*, const void*, const CloneMap&) {};
        info.fields.push_back(std::move(f));
        return *this;
    }
};

// [SECTION] Building and registering types

namespace detail {
template <class T>
TypeInfo& buildComponentType(const char* name) {
    static TypeInfo info = [&] {
        TypeInfo t;
        t.name = name;
        t.kind = TypeInfo::Kind::Component;
        if constexpr (!std::is_abstract_v<T>) t.create = [] { return std::unique_ptr<Component>(new T()); };
        t.isInstance = [](const Component* c) { return componentIs<T>(c); };
        t.frameHooks = overriddenFrameHooks<T>();
        return t;
    }();
    static bool built = [&] {
        Reflect<T> r{info};
        T::reflect(r);
        Registry::get().add(info);
        return true;
    }();
    (void)built;
    return info;
}
}  // namespace detail

template <class T>
const TypeInfo& recordType() {
    static TypeInfo info = [] {
        TypeInfo t;
        t.kind = TypeInfo::Kind::Record;
        Reflect<T> r{t};
        T::reflect(r);
        return t;
    }();
    return info;
}

}  // namespace eng

// [SECTION] Macros

/// Registers a component type, in its .cpp at namespace scope, as a statement:
/// `TRACTOR_REGISTER(Timer);` (the semicolon is the caller's).
#define TRACTOR_REGISTER(Type)                                                               \
    const ::eng::TypeInfo& Type::staticType() {                                              \
        static const ::eng::TypeInfo& info = ::eng::detail::buildComponentType<Type>(#Type); \
        return info;                                                                         \
    }                                                                                        \
    [[maybe_unused]] static const ::eng::TypeInfo& tractorRegistered_##Type = Type::staticType()

/// Declares a record (plain struct of authored or saved fields) inside its struct.
#define TRACTOR_RECORD(Type) static void reflect(::eng::Reflect<Type>& r);

/// Registers a static-state class `Type` with a `static void reflect(eng::StaticReflect&)`, as
/// a statement: `TRACTOR_REGISTER_STATIC(MConstants);`.
#define TRACTOR_REGISTER_STATIC(Type)                                        \
    [[maybe_unused]] static const bool tractorRegisteredStatic_##Type = [] { \
        static ::eng::TypeInfo info;                                         \
        info.name = #Type;                                                   \
        info.kind = ::eng::TypeInfo::Kind::Static;                           \
        ::eng::StaticReflect r{info};                                        \
        Type::reflect(r);                                                    \
        ::eng::Registry::get().add(info);                                    \
        return true;                                                         \
    }()

/// Names the values 0, 1, 2... of an enumeration, at global scope:
/// TRACTOR_ENUM(MConstants::GAME_MODES, FREE, LEVEL, MOUNTAIN_LEVELS)
#define TRACTOR_ENUM(E, ...)                                                                   \
    template <>                                                                                \
    struct eng::EnumTraits<E> {                                                                \
        static constexpr bool defined = true;                                                  \
        static const std::vector<std::string>& names() {                                       \
            static const std::vector<std::string> n = ::eng::detail::splitNames(#__VA_ARGS__); \
            return n;                                                                          \
        }                                                                                      \
    };

// Reflection: each component, record and static-state class declares its authored fields and
// named operations once; scene loading, cloning, delayed calls, UI bindings and the console all
// read that one table.
//
//     class Timer : public eng::Component {
//         TRACTOR_COMPONENT(Timer)
//     public:
//         eng::Text* timerLabel = nullptr;
//         float time = 0;
//         void resetTime();
//     };
//     // timer.cpp
//     void Timer::reflect(eng::Reflect<Timer>& r) {
//         r.field("timerLabel", &Timer::timerLabel).field("time", &Timer::time);
//         r.op("resetTime", &Timer::resetTime);
//     }
//     TRACTOR_REGISTER(Timer)
//
// Field kinds: integers, floats, bools, strings, enums (TRACTOR_ENUM; by name or value),
// vectors, quaternions (authored as Euler degrees or {x,y,z,w}), colours, references to scene
// objects and to components, templates, vectors of all of these, and records (structs with a
// static reflect function, declared with TRACTOR_RECORD).
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace eng {

using json = nlohmann::json;

class SceneObject;
class Component;
class TemplateLibrary;
class Transform;
struct TypeInfo;

/// A reflected value that cannot be read: the message names what is wrong.
struct ReflectError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Turns authored or typed references into objects. References are "@id" (an id of the file
/// being loaded), "/Path/From/Root" (an object of the active scene), "#Type" (the object that
/// carries the single component of that type) or, for templates, "template:Name".
struct RefResolver {
    virtual ~RefResolver() = default;
    /// Where "template:Name" is looked up; none: such a reference is an error.
    TemplateLibrary* templates = nullptr;
    virtual SceneObject* object(const std::string& ref) = 0;
    /// The component of `type` on the referenced object.
    virtual Component* component(const std::string& ref, const TypeInfo& type);
    /// "template:Name" from the template library, otherwise the referenced object.
    virtual SceneObject* templateRoot(const std::string& ref);
};

/// For values that may not hold references: any reference is an error.
struct NoRefs : RefResolver {
    SceneObject* object(const std::string& ref) override { throw ReflectError("no reference allowed here: '" + ref + "'"); }
    SceneObject* templateRoot(const std::string& ref) override { return object(ref); }
};

/// Maps originals to their copies while cloning an object tree.
struct CloneMap {
    std::unordered_map<const SceneObject*, SceneObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    SceneObject* map(SceneObject* o) const {
        auto it = objects.find(o);
        return it == objects.end() ? o : it->second;
    }
    Component* map(Component* c) const {
        auto it = components.find(c);
        return it == components.end() ? c : it->second;
    }
};

/// A template: an inactive object tree that is copied into a scene.
struct Template {
    SceneObject* root = nullptr;
    std::string name;  ///< template file name, or empty for a copy of a scene object
    explicit operator bool() const { return root != nullptr; }
};

struct FieldInfo {
    std::string name;
    std::function<json(const void* self)> write;
    std::function<void(void* self, const json& value, RefResolver& refs)> read;
    std::function<void(void* dst, const void* src, const CloneMap& map)> copy;
};

struct OpInfo {
    std::string name;
    size_t arity = 0;
    /// Calls the operation on `self` (a component) with JSON arguments; returns its result.
    std::function<json(Component* self, const std::vector<json>& args, RefResolver& refs)> call;
};

struct TypeInfo {
    enum class Kind { Component, Record, Static };
    std::string name;
    Kind kind = Kind::Component;
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::function<bool(const Component*)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* findField(std::string_view n) const;
    const OpInfo* findOp(std::string_view n) const;
    /// Visits own and inherited fields, base fields first.
    void forEachField(const std::function<void(const FieldInfo&)>& fn) const;
    bool isA(const TypeInfo& other) const;
};

/// All registered types by name.
class Registry {
public:
    static Registry& get();
    void add(const TypeInfo& type);
    const TypeInfo* find(std::string_view name) const;        // components and records
    const TypeInfo* findStatic(std::string_view name) const;  // static-state classes
    std::vector<const TypeInfo*> all() const;

private:
    std::unordered_map<std::string, const TypeInfo*> types_, statics_;
};

// ---- enum names --------------------------------------------------------------------------

template <class E> struct EnumTraits {
    static constexpr bool defined = false;
};

namespace detail {
std::vector<std::string> splitNames(const char* list);
[[noreturn]] void badValue(const char* expected, const json& got);
}  // namespace detail

// ---- codecs ------------------------------------------------------------------------------

template <class T, class Enable = void> struct Codec;

template <class T> struct Reflect;

template <class T>
concept RecordType = requires(Reflect<T>& r) { T::reflect(r); } && !std::is_base_of_v<Component, T>;

template <class T> const TypeInfo& recordType();

template <> struct Codec<bool> {
    static json write(bool v) { return v; }
    static void read(bool& v, const json& j, RefResolver&) {
        if (j.is_boolean()) v = j.get<bool>();
        else if (j.is_number_integer() && (j.get<int64_t>() == 0 || j.get<int64_t>() == 1)) v = j.get<int64_t>() == 1;
        else detail::badValue("a bool", j);
    }
    static void copy(bool& d, const bool& s, const CloneMap&) { d = s; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static json write(T v) { return v; }
    static void read(T& v, const json& j, RefResolver&) {
        if (j.is_number_integer()) v = static_cast<T>(j.get<int64_t>());
        else if (j.is_number_float() && j.get<double>() == static_cast<double>(static_cast<int64_t>(j.get<double>())))
            v = static_cast<T>(j.get<double>());
        else detail::badValue("an integer", j);
    }
    static void copy(T& d, const T& s, const CloneMap&) { d = s; }
};

template <class T> struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static json write(T v) { return v; }
    static void read(T& v, const json& j, RefResolver&) {
        if (!j.is_number()) detail::badValue("a number", j);
        v = j.get<T>();
    }
    static void copy(T& d, const T& s, const CloneMap&) { d = s; }
};

template <> struct Codec<std::string> {
    static json write(const std::string& v) { return v; }
    static void read(std::string& v, const json& j, RefResolver&) {
        if (!j.is_string()) detail::badValue("a string", j);
        v = j.get<std::string>();
    }
    static void copy(std::string& d, const std::string& s, const CloneMap&) { d = s; }
};

template <class E> struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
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
                if (names[i] == j.get<std::string>()) { v = static_cast<E>(i); return; }
            detail::badValue("one of the enumeration's names", j);
        }
        if (j.is_number_integer()) { v = static_cast<E>(j.get<int64_t>()); return; }
        detail::badValue("an enumeration name or value", j);
    }
    static void copy(E& d, const E& s, const CloneMap&) { d = s; }
};

namespace detail {
void readFloats(float* out, size_t n, const json& j, const char* what);
}

template <glm::length_t N> struct Codec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static json write(const V& v) {
        json a = json::array();
        for (glm::length_t i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
    static void read(V& v, const json& j, RefResolver&) { detail::readFloats(&v[0], N, j, "a vector"); }
    static void copy(V& d, const V& s, const CloneMap&) { d = s; }
};

/// Quaternions are authored as Euler degrees [x, y, z] or as {"x","y","z","w"}.
template <> struct Codec<quat> {
    static json write(const quat& q);
    static void read(quat& q, const json& j, RefResolver&);
    static void copy(quat& d, const quat& s, const CloneMap&) { d = s; }
};

/// Colours are [r, g, b], [r, g, b, a] (0..1) or "#rrggbb" / "#rrggbbaa".
template <> struct Codec<Color> {
    static json write(const Color& c);
    static void read(Color& c, const json& j, RefResolver&);
    static void copy(Color& d, const Color& s, const CloneMap&) { d = s; }
};

template <> struct Codec<SceneObject*> {
    static json write(SceneObject* o);
    static void read(SceneObject*& o, const json& j, RefResolver& refs);
    static void copy(SceneObject*& d, SceneObject* const& s, const CloneMap& m) { d = s ? m.map(s) : nullptr; }
};

/// A transform is referred to by its object ("@id"), like a scene object.
template <> struct Codec<Transform*> {
    static json write(Transform* t);
    static void read(Transform*& t, const json& j, RefResolver& refs);
    static void copy(Transform*& d, Transform* const& s, const CloneMap& m);
};

namespace detail {
json writeComponentRef(const Component* c);
}

template <class T> struct Codec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static json write(T* c) { return detail::writeComponentRef(c); }
    static void read(T*& c, const json& j, RefResolver& refs) {
        if (j.is_null()) { c = nullptr; return; }
        if (!j.is_string()) detail::badValue("a reference", j);
        c = dynamic_cast<T*>(refs.component(j.get<std::string>(), T::staticType()));
    }
    static void copy(T*& d, T* const& s, const CloneMap& m) { d = s ? static_cast<T*>(m.map(static_cast<Component*>(s))) : nullptr; }
};

template <> struct Codec<Template> {
    static json write(const Template& t);
    static void read(Template& t, const json& j, RefResolver& refs);
    static void copy(Template& d, const Template& s, const CloneMap& m) { d = s; d.root = s.root ? m.map(s.root) : nullptr; }
};

template <class T> struct Codec<std::vector<T>> {
    static json write(const std::vector<T>& v) {
        json a = json::array();
        for (const auto& e : v) a.push_back(Codec<T>::write(e));
        return a;
    }
    static void read(std::vector<T>& v, const json& j, RefResolver& refs) {
        if (!j.is_array()) detail::badValue("an array", j);
        std::vector<T> out(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            try {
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

template <RecordType T> struct Codec<T> {
    static json write(const T& v) { return detail::writeFields(recordType<T>(), &v); }
    static void read(T& v, const json& j, RefResolver& refs) { detail::readFields(recordType<T>(), &v, j, refs); }
    static void copy(T& d, const T& s, const CloneMap& m) { detail::copyFields(recordType<T>(), &d, &s, m); }
};

// ---- builders ----------------------------------------------------------------------------

namespace detail {
template <class T> T* self(void* p) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(static_cast<Component*>(p));
    else return static_cast<T*>(p);
}
template <class T> const T* self(const void* p) {
    if constexpr (std::is_base_of_v<Component, T>) return static_cast<const T*>(static_cast<const Component*>(p));
    else return static_cast<const T*>(p);
}
template <class A> using Arg = std::remove_cvref_t<A>;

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

template <class T> struct Reflect {
    TypeInfo& info;

    template <class B> Reflect& base() {
        info.base = &B::staticType();
        return *this;
    }

    template <class F> Reflect& field(std::string_view name, F T::*member) {
        FieldInfo f;
        f.name = std::string(name);
        f.write = [member](const void* p) { return Codec<F>::write(detail::self<T>(p)->*member); };
        f.read = [member](void* p, const json& j, RefResolver& refs) { Codec<F>::read(detail::self<T>(p)->*member, j, refs); };
        f.copy = [member](void* d, const void* s, const CloneMap& m) {
            Codec<F>::copy(detail::self<T>(d)->*member, detail::self<T>(s)->*member, m);
        };
        info.fields.push_back(std::move(f));
        return *this;
    }

    /// One field per entry of `list`, in order: a tuple of entries with a `name` and a `member`
    /// pointer, such as the field list of a saved record's file layout (nrbf_record.h), so the
    /// record is declared once for both.
    template <class... E> Reflect& fields(const std::tuple<E...>& list) {
        std::apply([this](const auto&... e) { (field(e.name, e.member), ...); }, list);
        return *this;
    }

    template <class R, class... A> Reflect& op(const char* name, R (T::*fn)(A...)) {
        static_assert(std::is_base_of_v<Component, T>, "operations belong to components");
        OpInfo o;
        o.name = name;
        o.arity = sizeof...(A);
        o.call = [fn](Component* c, const std::vector<json>& args, RefResolver& refs) -> json {
            if (args.size() != sizeof...(A))
                throw ReflectError("expects " + std::to_string(sizeof...(A)) + " argument(s), got " + std::to_string(args.size()));
            return detail::callWith(static_cast<T*>(c), fn, args, refs, std::index_sequence_for<A...>{});
        };
        info.ops.push_back(std::move(o));
        return *this;
    }
};

/// Builder for the static fields of a static-state class (e.g. the global game state).
struct StaticReflect {
    TypeInfo& info;
    template <class F> StaticReflect& field(const char* name, F* ptr) {
        FieldInfo f;
        f.name = name;
        f.write = [ptr](const void*) { return Codec<F>::write(*ptr); };
        f.read = [ptr](void*, const json& j, RefResolver& refs) { Codec<F>::read(*ptr, j, refs); };
        f.copy = [](void*, const void*, const CloneMap&) {};
        info.fields.push_back(std::move(f));
        return *this;
    }
};

namespace detail {
template <class T> TypeInfo& buildComponentType(const char* name) {
    static TypeInfo info = [&] {
        TypeInfo t;
        t.name = name;
        t.kind = TypeInfo::Kind::Component;
        if constexpr (!std::is_abstract_v<T>) t.create = [] { return std::unique_ptr<Component>(new T()); };
        t.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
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

template <class T> const TypeInfo& recordType() {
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

/// Registers a component type (in its .cpp, at namespace scope).
#define TRACTOR_REGISTER(Type)                                                          \
    const ::eng::TypeInfo& Type::staticType() {                                         \
        static const ::eng::TypeInfo& info = ::eng::detail::buildComponentType<Type>(#Type); \
        return info;                                                                    \
    }                                                                                   \
    [[maybe_unused]] static const ::eng::TypeInfo& tractorRegistered_##Type = Type::staticType();

/// Declares a record (plain struct of authored or saved fields) inside its struct.
#define TRACTOR_RECORD(Type) static void reflect(::eng::Reflect<Type>& r);

/// Registers a static-state class `Type` with a `static void reflect(eng::StaticReflect&)`.
#define TRACTOR_REGISTER_STATIC(Type)                                 \
    [[maybe_unused]] static const bool tractorRegisteredStatic_##Type = [] { \
        static ::eng::TypeInfo info;                                  \
        info.name = #Type;                                            \
        info.kind = ::eng::TypeInfo::Kind::Static;                    \
        ::eng::StaticReflect r{info};                                 \
        Type::reflect(r);                                             \
        ::eng::Registry::get().add(info);                             \
        return true;                                                  \
    }();

/// Names the values 0, 1, 2... of an enumeration, at global scope:
/// TRACTOR_ENUM(MConstants::GAME_MODES, FREE, LEVEL, MOUNTAIN_LEVELS)
#define TRACTOR_ENUM(E, ...)                                                        \
    template <> struct eng::EnumTraits<E> {                                         \
        static constexpr bool defined = true;                                       \
        static const std::vector<std::string>& names() {                            \
            static const std::vector<std::string> n = ::eng::detail::splitNames(#__VA_ARGS__); \
            return n;                                                               \
        }                                                                           \
    };

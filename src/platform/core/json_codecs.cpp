/*
 * Turns engine values into JSON and back, throwing ReflectError for input it cannot take. For a
 * record, readFields looks up the JSON keys in the type's table and calls the matching field's
 * reader; an error thrown there gains the field name on its way out. References are written as
 * rooted paths, resolved through the RefResolver on reading and remapped through the CloneMap on
 * cloning.
 */
#include "platform/core/json_codecs.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/reflect_builders.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace eng {

namespace {
/// "/Path/From/Root" of an object, the form the console resolves.
std::string rootedPath(const SceneObject& o) {
    std::string p = "/";  // built by appending: GCC 12 warns falsely on "/" + string
    p += o.path();
    return p;
}
/// "#rrggbb" or "#rrggbbaa", hex digits only, into 0..255 channels (alpha left as it is for
/// six digits); false for anything else.
bool hexColour(const std::string& s, unsigned rgba[4]) {
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
    auto digit = [](char ch) {
        if (ch >= '0' && ch <= '9') return ch - '0';
        if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
        if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
        return -1;
    };
    // The length check leaves an even number of digits, so s[i + 1] exists. In "#ff8000", i = 1,
    // 3, 5 fill channels 0, 1, 2 with 255, 128, 0.
    for (size_t i = 1; i < s.size(); i += 2) {
        const int hi = digit(s[i]), lo = digit(s[i + 1]);
        if (hi < 0 || lo < 0) return false;
        rgba[i / 2] = static_cast<unsigned>(hi * 16 + lo);
    }
    return true;
}
}  // namespace

bool nestedDeeperThan(const json& value, std::size_t limit) {
    if (!value.is_structured()) return false;
    std::vector<std::pair<const json*, std::size_t>> stack{{&value, 0}};
    while (!stack.empty()) {
        // Copied, not referenced, because pop_back destroys the entry. The outermost container has
        // depth 0, so with limit 1 the value [1] passes and [[1]] does not.
        const auto [v, depth] = stack.back();
        stack.pop_back();
        if (depth + 1 > limit) return true;
        // Only containers go on the stack: long arrays of numbers are passed over in place.
        for (const json& child : *v)
            if (child.is_structured()) stack.emplace_back(&child, depth + 1);
    }
    return false;
}

namespace detail {

// Splits at commas and drops blanks, even inside a name: "Idle, Run" gives "Idle" and "Run". The
// result has at least one entry, since an empty list yields one empty name.
std::vector<std::string> splitNames(const char* list) {
    std::vector<std::string> out;
    std::string cur;
    for (const char* p = list;; ++p) {
        if (*p == ',' || *p == '\0') {
            out.push_back(cur);
            cur.clear();
            if (*p == '\0') break;
        } else if (*p != ' ' && *p != '\n' && *p != '\t') {
            cur += *p;
        }
    }
    return out;
}

void badValue(const char* expected, const json& got) {
    std::string shown = got.dump();
    if (shown.size() > 60) shown = shown.substr(0, 57) + "...";
    throw ReflectError(std::string("expected ") + expected + ", got " + shown);
}

void badWholeNumber(const json& got, double min, double maxExclusive) {
    char text[96];
    // The upper bound is exclusive, so the message shows one less: an int8_t passes -128 and 128
    // and reads "from -128 to 127".
    std::snprintf(text, sizeof text, "a whole number from %.0f to %.0f", min, maxExclusive - 1.0);
    badValue(text, got);
}

// Takes an array of n numbers or an object with the first n keys of x, y, z, w, so n may be at
// most 4 for objects. Equal size plus the presence of the n keys rules out extra ones. Components
// are stored as they are read: a failure midway leaves the earlier ones in `out`.
void readFloats(float* out, size_t n, const json& j, const char* what) {
    auto component = [&](const json& c) {
        if (!c.is_number()) badValue(what, j);
        const double d = c.get<double>();
        // Checked as a double, before the cast: converting a double beyond the float range is
        // undefined behaviour.
        if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max()))
            badValue("finite numbers within the float range", j);
        return static_cast<float>(d);
    };
    if (j.is_array() && j.size() == n) {
        for (size_t i = 0; i < n; ++i) out[i] = component(j[i]);
        return;
    }
    static const char* keys[] = {"x", "y", "z", "w"};
    if (j.is_object() && j.size() == n) {
        for (size_t i = 0; i < n; ++i) {
            if (!j.contains(keys[i])) badValue(what, j);
            out[i] = component(j[keys[i]]);
        }
        return;
    }
    badValue(what, j);
}

// `what` is put straight before "must be", so it brings its own trailing space: "the count " gives
// "the count must be from 1 to 4, got 7 elements".
void outOfRange(const FieldRange& range, const std::string& got, const char* what) {
    auto number = [](double d) {
        char text[32];
        std::snprintf(text, sizeof text, "%.10g", d);
        return std::string(text);
    };
    throw ReflectError(std::string(what) + "must be from " + number(range.min) + " to " + number(range.max) + ", got " +
                       (got.size() > 60 ? got.substr(0, 57) + "..." : got));
}

// `names` must not be empty, as front() and back() are read. With names A, B, C and value 7 the
// text ends "(0 A to 2 C)".
void notAnEnumValue(int64_t value, const std::vector<std::string>& names) {
    throw ReflectError(std::to_string(value) + " is not a value of the enumeration (0 " + names.front() + " to " +
                       std::to_string(names.size() - 1) + " " + names.back() + ")");
}

void checkCount(std::size_t count, const FieldRange& range) {
    const double n = static_cast<double>(count);
    // Phrased as "not inside", so a NaN bound refuses the count instead of letting it through.
    if (!(n >= range.min && n <= range.max)) outOfRange(range, std::to_string(count) + " elements", "the count ");
}

json writeComponentRef(const Component* c) {
    if (!c) return nullptr;
    return rootedPath(c->object());
}

json writeFields(const TypeInfo& type, const void* self) {
    json o = json::object();
    type.forEachField([&](const FieldInfo& f) { o[f.name] = f.write(self); });
    return o;
}

void readFields(const TypeInfo& type, void* self, const json& j, RefResolver& refs) {
    if (!j.is_object()) badValue("an object of fields", j);
    // Fields are set in the order of the JSON's items. A field without a key keeps its value, and
    // those set before a failing one stay set.
    for (auto& [key, value] : j.items()) {
        const FieldInfo* f = type.findField(key);
        if (!f) throw ReflectError("unknown field '" + key + "'");
        try {
            f->read(self, value, refs);
        } catch (const ReflectError& e) {
            // Nested records and lists prefix in turn, outermost last, so the message reads as a
            // path: "wheels: [2]: radius: expected a number, got ...".
            throw ReflectError(key + ": " + e.what());
        }
    }
}

void copyFields(const TypeInfo& type, void* dst, const void* src, const CloneMap& m) {
    type.forEachField([&](const FieldInfo& f) { f.copy(dst, src, m); });
}

}  // namespace detail

void checkPosition(const vec3& p) {
    const float e = kWorldExtent;
    // The limit itself is allowed. A NaN coordinate fails its comparison and so reaches the throw.
    if (std::abs(p.x) <= e && std::abs(p.y) <= e && std::abs(p.z) <= e) return;
    char text[160];
    std::snprintf(text, sizeof text, "a position must lie within %.0f m of the origin, got [%g, %g, %g]", e, p.x, p.y,
                  p.z);
    throw ReflectError(text);
}

json Codec<quat>::write(const quat& q) { return {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}}; }

void Codec<quat>::read(quat& q, const json& j, RefResolver&) {
    // An array means Euler degrees and must have three entries, so a quaternion is accepted only
    // as an object, the form write() produces.
    if (j.is_array()) {
        vec3 e;
        detail::readFloats(&e[0], 3, j, "Euler angles [x, y, z]");
        q = fromEuler(e);
        return;
    }
    float v[4];
    detail::readFloats(v, 4, j, "a quaternion {x, y, z, w}");
    // glm's constructor takes w first, while v holds x, y, z, w.
    q = quat(v[3], v[0], v[1], v[2]);
}

json Codec<Color>::write(const Color& c) { return json::array({c.r, c.g, c.b, c.a}); }

void Codec<Color>::read(Color& c, const json& j, RefResolver&) {
    if (j.is_string()) {
        // Alpha starts at 255, so a six-digit colour comes out opaque: "#ff0000" becomes {1, 0, 0,
        // 1}.
        unsigned rgba[4] = {0, 0, 0, 255};
        if (!hexColour(j.get_ref<const std::string&>(), rgba)) detail::badValue("a colour \"#rrggbb\"", j);
        c = {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
        return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            // Channels are not clamped to 0..1; the bound keeps the value well inside the float
            // range before it is narrowed.
            if (!j[i].is_number() || !std::isfinite(j[i].get<double>()) || std::abs(j[i].get<double>()) > 1e6)
                detail::badValue("a colour [r, g, b, a]", j);
            v[i] = j[i].get<float>();
        }
        c = {v[0], v[1], v[2], v[3]};
        return;
    }
    detail::badValue("a colour [r, g, b, a] or \"#rrggbb\"", j);
}

json Codec<SceneObject*>::write(SceneObject* o) {
    if (!o) return nullptr;
    return rootedPath(*o);
}

void Codec<SceneObject*>::read(SceneObject*& o, const json& j, RefResolver& refs) {
    if (j.is_null()) {
        o = nullptr;
        return;
    }
    if (!j.is_string()) detail::badValue("a reference", j);
    o = refs.object(j.get<std::string>());
}

json Codec<Transform*>::write(Transform* t) { return Codec<SceneObject*>::write(t ? &t->object() : nullptr); }

void Codec<Transform*>::read(Transform*& t, const json& j, RefResolver& refs) {
    SceneObject* o = nullptr;
    // Resolved into a local first, so `t` keeps its old value if the reference is refused.
    Codec<SceneObject*>::read(o, j, refs);
    t = o ? &o->transform : nullptr;
}

void Codec<Transform*>::copy(Transform*& d, Transform* const& s, const CloneMap& m) {
    // The map is asked for the owning object, and the transform is then taken from the object it
    // returns.
    d = s ? &m.map(&s->object())->transform : nullptr;
}

json Codec<Template>::write(const Template& t) {
    if (!t.root) return nullptr;
    if (!t.name.empty()) return "template:" + t.name;
    return rootedPath(*t.root);
}

void Codec<Template>::read(Template& t, const json& j, RefResolver& refs) {
    if (j.is_null()) {
        t = {};
        return;
    }
    if (!j.is_string()) detail::badValue("a template reference", j);
    const std::string s = j.get<std::string>();
    t.root = refs.templateRoot(s);
    // rfind at position 0 tests for the prefix, which is 9 characters long: "template:Coin" stores
    // "Coin". For other references the name stays empty, and write() falls back to the root's
    // path.
    t.name = s.rfind("template:", 0) == 0 ? s.substr(9) : std::string();
}

}  // namespace eng

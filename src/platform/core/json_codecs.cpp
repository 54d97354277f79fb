#include "platform/core/json_codecs.h"

#include <cstdio>

#include "platform/core/scene_object.h"

namespace eng {

namespace {
/// "/Path/From/Root" of an object, the form the console resolves.
std::string rootedPath(const SceneObject& o) {
    std::string p = "/";  // built by appending: GCC 12 warns falsely on "/" + string
    p += o.path();
    return p;
}
}  // namespace

namespace detail {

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

void readFloats(float* out, size_t n, const json& j, const char* what) {
    if (j.is_array() && j.size() == n) {
        for (size_t i = 0; i < n; ++i) {
            if (!j[i].is_number()) badValue(what, j);
            out[i] = j[i].get<float>();
        }
        return;
    }
    static const char* keys[] = {"x", "y", "z", "w"};
    if (j.is_object() && j.size() == n) {
        for (size_t i = 0; i < n; ++i) {
            if (!j.contains(keys[i]) || !j[keys[i]].is_number()) badValue(what, j);
            out[i] = j[keys[i]].get<float>();
        }
        return;
    }
    badValue(what, j);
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
    for (auto& [key, value] : j.items()) {
        const FieldInfo* f = type.findField(key);
        if (!f) throw ReflectError("unknown field '" + key + "'");
        try {
            f->read(self, value, refs);
        } catch (const ReflectError& e) {
            throw ReflectError(key + ": " + e.what());
        }
    }
}

void copyFields(const TypeInfo& type, void* dst, const void* src, const CloneMap& m) {
    type.forEachField([&](const FieldInfo& f) { f.copy(dst, src, m); });
}

}  // namespace detail

json Codec<quat>::write(const quat& q) { return {{"x", q.x}, {"y", q.y}, {"z", q.z}, {"w", q.w}}; }

void Codec<quat>::read(quat& q, const json& j, RefResolver&) {
    if (j.is_array()) {
        vec3 e;
        detail::readFloats(&e[0], 3, j, "Euler angles [x, y, z]");
        q = fromEuler(e);
        return;
    }
    float v[4];
    detail::readFloats(v, 4, j, "a quaternion {x, y, z, w}");
    q = quat(v[3], v[0], v[1], v[2]);
}

json Codec<Color>::write(const Color& c) { return json::array({c.r, c.g, c.b, c.a}); }

void Codec<Color>::read(Color& c, const json& j, RefResolver&) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
                        (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
        if (!ok) detail::badValue("a colour \"#rrggbb\"", j);
        c = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float v[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) detail::badValue("a colour [r, g, b, a]", j);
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
    if (j.is_null()) { o = nullptr; return; }
    if (!j.is_string()) detail::badValue("a reference", j);
    o = refs.object(j.get<std::string>());
}

json Codec<Transform*>::write(Transform* t) { return Codec<SceneObject*>::write(t ? &t->object() : nullptr); }

void Codec<Transform*>::read(Transform*& t, const json& j, RefResolver& refs) {
    SceneObject* o = nullptr;
    Codec<SceneObject*>::read(o, j, refs);
    t = o ? &o->transform : nullptr;
}

void Codec<Transform*>::copy(Transform*& d, Transform* const& s, const CloneMap& m) {
    d = s ? &m.map(&s->object())->transform : nullptr;
}

json Codec<Template>::write(const Template& t) {
    if (!t.root) return nullptr;
    if (!t.name.empty()) return "template:" + t.name;
    return rootedPath(*t.root);
}

void Codec<Template>::read(Template& t, const json& j, RefResolver& refs) {
    if (j.is_null()) { t = {}; return; }
    if (!j.is_string()) detail::badValue("a template reference", j);
    const std::string s = j.get<std::string>();
    t.root = refs.templateRoot(s);
    t.name = s.rfind("template:", 0) == 0 ? s.substr(9) : std::string();
}

}  // namespace eng

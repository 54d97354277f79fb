#include "platform/core/console.h"

#include <istream>
#include <ostream>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/core/template_library.h"

namespace eng {

namespace {

struct ConsoleRefs : RefResolver {
    ConsoleRefs() { templates = &engine().templates(); }
    SceneObject* object(const std::string& ref) override {
        if (!ref.empty() && ref[0] == '#') {
            const TypeInfo* t = Registry::get().find(ref.substr(1));
            if (!t) throw ReflectError("unknown type '" + ref.substr(1) + "'");
            Component* c = engine().findObjectOfType(*t);
            if (!c) throw ReflectError("no active object has a " + t->name);
            return &c->object();
        }
        if (ref.rfind("template:", 0) == 0) return templateRoot(ref);
        SceneObject* o = engine().find(ref);
        if (!o) throw ReflectError("no object '" + ref + "'");
        return o;
    }
};

/// What a TARGET names.
struct Target {
    SceneObject* object = nullptr;
    Component* component = nullptr;
    const TypeInfo* staticType = nullptr;
};

Target resolveTarget(const std::string& t) {
    Target out;
    if (!t.empty() && t[0] == '#') {
        const TypeInfo* type = Registry::get().find(t.substr(1));
        if (!type) throw ReflectError("unknown type '" + t.substr(1) + "'");
        out.component = engine().findObjectOfType(*type);
        if (!out.component) throw ReflectError("no active object has a " + type->name);
        return out;
    }
    if (const TypeInfo* s = Registry::get().findStatic(t)) {
        out.staticType = s;
        return out;
    }
    out.object = engine().find(t);
    if (!out.object) throw ReflectError("no object, type or static class '" + t + "'");
    return out;
}

/// A field path split into its first name and the rest ("a.b[2].c" -> "a", ".b[2].c").
std::pair<std::string, std::string> splitFirst(const std::string& path) {
    const size_t cut = path.find_first_of(".[");
    if (cut == std::string::npos) return {path, ""};
    return {path.substr(0, cut), path.substr(cut)};
}

/// Walks the rest of a path (".b[2].c") inside a JSON value; creates nothing.
json* walk(json& root, const std::string& rest) {
    json* cur = &root;
    size_t i = 0;
    while (i < rest.size()) {
        if (rest[i] == '.') {
            const size_t end = rest.find_first_of(".[", i + 1);
            const std::string key = rest.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            if (!cur->is_object() || !cur->contains(key)) throw ReflectError("no field '" + key + "'");
            cur = &(*cur)[key];
            i = end == std::string::npos ? rest.size() : end;
        } else if (rest[i] == '[') {
            const size_t end = rest.find(']', i);
            if (end == std::string::npos) throw ReflectError("missing ']'");
            size_t idx = 0;
            try {
                idx = std::stoul(rest.substr(i + 1, end - i - 1));
            } catch (...) {
                throw ReflectError("bad index '" + rest.substr(i + 1, end - i - 1) + "'");
            }
            if (!cur->is_array() || idx >= cur->size()) throw ReflectError("index " + std::to_string(idx) + " out of range");
            cur = &(*cur)[idx];
            i = end + 1;
        } else {
            throw ReflectError("bad field path");
        }
    }
    return cur;
}

/// A reflected field of a component or static class, as a get/set pair over JSON.
struct FieldRef {
    const FieldInfo* field = nullptr;
    void* self = nullptr;
};

FieldRef findField(const Target& t, const std::string& name, std::string& rest) {
    auto [first, tail] = splitFirst(name);
    const TypeInfo* type = nullptr;
    void* self = nullptr;
    if (t.component) {
        type = &t.component->typeInfo();
        self = t.component;
    } else if (t.staticType) {
        type = t.staticType;
    } else {
        // Object target: "Type.field..." names one of its components.
        const TypeInfo* ct = Registry::get().find(first);
        if (!ct) throw ReflectError("'" + first + "' is neither an object property nor a component type");
        Component* c = t.object->get(*ct);
        if (!c) throw ReflectError("object has no " + first);
        if (tail.size() < 2 || tail[0] != '.') throw ReflectError("name a field of " + first);
        std::tie(first, tail) = splitFirst(tail.substr(1));
        type = &c->typeInfo();
        self = c;
    }
    const FieldInfo* f = type->findField(first);
    if (!f) throw ReflectError(type->name + " has no field '" + first + "'");
    rest = tail;
    return {f, self};
}

bool isObjectProperty(const std::string& n) {
    return n == "active" || n == "activeSelf" || n == "name" || n == "tag" || n == "layer" || n == "position" ||
           n == "rotation" || n == "localPosition" || n == "localRotation";
}

json objectProperty(SceneObject& o, const std::string& n) {
    if (n == "active") return o.activeInHierarchy();
    if (n == "activeSelf") return o.activeSelf();
    if (n == "name") return o.name;
    if (n == "tag") return o.tag;
    if (n == "layer") return o.layer;
    if (n == "position") return Codec<vec3>::write(o.transform.position());
    if (n == "localPosition") return Codec<vec3>::write(o.transform.localPosition());
    if (n == "rotation") return Codec<vec3>::write(o.transform.eulerAngles());
    return Codec<vec3>::write(o.transform.localEulerAngles());
}

void setObjectProperty(SceneObject& o, const std::string& n, const json& v, RefResolver& refs) {
    if (n == "active" || n == "activeSelf") {
        bool b;
        Codec<bool>::read(b, v, refs);
        o.setActive(b);
    } else if (n == "name") Codec<std::string>::read(o.name, v, refs);
    else if (n == "tag") Codec<std::string>::read(o.tag, v, refs);
    else if (n == "layer") Codec<int>::read(o.layer, v, refs);
    else {
        vec3 p;
        Codec<vec3>::read(p, v, refs);
        if (n == "position") o.transform.setPosition(p);
        else if (n == "localPosition") o.transform.setLocalPosition(p);
        else if (n == "rotation") o.transform.setEulerAngles(p);
        else o.transform.setLocalEulerAngles(p);
    }
}

json parseValue(const std::string& word) {
    try {
        return json::parse(word);
    } catch (const json::parse_error&) {
        return word;  // a bare word is a string
    }
}

json dumpObject(const SceneObject& o, bool fields) {
    json j = {{"name", o.name}, {"active", o.activeSelf()}};
    if (o.tag != "Untagged") j["tag"] = o.tag;
    if (o.layer) j["layer"] = o.layer;
    json comps = json::array();
    for (auto& c : o.components()) {
        if (c->destroyed()) continue;
        if (fields) {
            json cj = detail::writeFields(c->typeInfo(), c.get());
            cj["type"] = c->typeInfo().name;
            cj["enabled"] = c->enabled();
            comps.push_back(cj);
        } else {
            comps.push_back(c->typeInfo().name);
        }
    }
    if (!comps.empty()) j["components"] = comps;
    json kids = json::array();
    for (Transform* ch : o.transform.children())
        if (!ch->object().destroyed()) kids.push_back(dumpObject(ch->object(), fields));
    if (!kids.empty()) j["children"] = kids;
    return j;
}

bool need(const std::vector<std::string>& a, size_t n, const char* usage, std::ostream& err) {
    if (a.size() >= n) return true;
    err << "usage: " << usage;
    return false;
}

}  // namespace

Console& console() {
    static Console c;
    return c;
}

std::vector<std::string> Console::split(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    int depth = 0;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (quoted) {
            cur += ch;
            if (ch == '\\' && i + 1 < line.size()) cur += line[++i];
            else if (ch == '"') quoted = false;
            continue;
        }
        if (ch == '"') quoted = true;
        else if (ch == '[' || ch == '{') ++depth;
        else if ((ch == ']' || ch == '}') && depth > 0) --depth;
        if ((ch == ' ' || ch == '\t' || ch == '\r') && depth == 0) {
            if (!cur.empty()) out.push_back(std::move(cur));
            cur.clear();
            continue;
        }
        cur += ch;
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

Console::Console() {
    addCommand("load", "load SCENE", [](const auto& a, std::ostream&, std::ostream& err) {
        if (!need(a, 2, "load SCENE", err)) return false;
        std::string e;
        if (engine().loadSceneNow(a[1], &e)) return true;
        err << e;
        return false;
    });
    addCommand("step", "step SECONDS", [](const auto& a, std::ostream&, std::ostream& err) {
        if (!need(a, 2, "step SECONDS", err)) return false;
        double s = 0;
        try {
            s = std::stod(a[1]);
        } catch (...) {
            s = -1;
        }
        if (!(s >= 0) || s > 36000) {
            err << "step takes seconds between 0 and 36000, got '" << a[1] << "'";
            return false;
        }
        engine().advance(s);
        return true;
    });
    addCommand("frames", "frames N", [](const auto& a, std::ostream&, std::ostream& err) {
        if (!need(a, 2, "frames N", err)) return false;
        long n = -1;
        try {
            n = std::stol(a[1]);
        } catch (...) {
        }
        if (n < 0 || n > 10000000) {
            err << "frames takes a count, got '" << a[1] << "'";
            return false;
        }
        for (long i = 0; i < n; ++i) engine().frame(engine().fixedFrameTime());
        return true;
    });
    addCommand("timescale", "timescale SCALE", [](const auto& a, std::ostream&, std::ostream& err) {
        if (!need(a, 2, "timescale SCALE", err)) return false;
        try {
            const float s = std::stof(a[1]);
            if (s >= 0 && s <= 100) {
                engine().setTimeScale(s);
                return true;
            }
        } catch (...) {
        }
        err << "timescale takes a number between 0 and 100";
        return false;
    });
    for (const char* name : {"press", "release"}) {
        const bool down = std::string(name) == "press";
        addCommand(name, std::string(name) + " KEY", [down, name](const auto& a, std::ostream&, std::ostream& err) {
            if (!need(a, 2, (std::string(name) + " KEY").c_str(), err)) return false;
            const Key k = keyFromName(a[1]);
            if (k == Key::None) {
                err << "unknown key '" << a[1] << "'";
                return false;
            }
            engine().input.setKey(k, down);
            return true;
        });
    }
    addCommand("get", "get TARGET FIELD", [](const auto& a, std::ostream& out, std::ostream&) {
        if (a.size() < 3) throw ReflectError("usage: get TARGET FIELD");
        const Target t = resolveTarget(a[1]);
        if (t.object && isObjectProperty(a[2])) {
            out << objectProperty(*t.object, a[2]).dump() << '\n';
            return true;
        }
        std::string rest;
        const FieldRef f = findField(t, a[2], rest);
        json v = f.field->write(f.self);
        out << walk(v, rest)->dump() << '\n';
        return true;
    });
    addCommand("set", "set TARGET FIELD JSON", [](const auto& a, std::ostream&, std::ostream&) {
        if (a.size() < 4) throw ReflectError("usage: set TARGET FIELD JSON");
        ConsoleRefs refs;
        const Target t = resolveTarget(a[1]);
        const json value = parseValue(a[3]);
        if (t.object && isObjectProperty(a[2])) {
            setObjectProperty(*t.object, a[2], value, refs);
            return true;
        }
        std::string rest;
        const FieldRef f = findField(t, a[2], rest);
        json whole = f.field->write(f.self);
        *walk(whole, rest) = value;
        f.field->read(f.self, whole, refs);
        return true;
    });
    addCommand("call", "call TARGET OPERATION [ARGS...]", [](const auto& a, std::ostream& out, std::ostream&) {
        if (a.size() < 3) throw ReflectError("usage: call TARGET OPERATION [ARGS...]");
        const Target t = resolveTarget(a[1]);
        std::vector<json> args;
        for (size_t i = 3; i < a.size(); ++i) args.push_back(parseValue(a[i]));
        Component* self = t.component;
        const OpInfo* op = nullptr;
        std::string opName = a[2];
        if (self) {
            op = self->typeInfo().findOp(opName);
        } else if (t.object) {
            // "Type.Op" picks a component; a bare name takes the first component that has it.
            const size_t dot = opName.find('.');
            for (auto& c : t.object->components()) {
                if (c->destroyed()) continue;
                if (dot != std::string::npos && c->typeInfo().name != opName.substr(0, dot)) continue;
                if (const OpInfo* o = c->typeInfo().findOp(dot == std::string::npos ? opName : opName.substr(dot + 1))) {
                    self = c.get();
                    op = o;
                    break;
                }
            }
        }
        if (!op) throw ReflectError("no operation '" + opName + "' on '" + a[1] + "'");
        ConsoleRefs refs;
        const json r = op->call(self, args, refs);
        if (!r.is_null()) out << r.dump() << '\n';
        return true;
    });
    addCommand("dump", "dump [TARGET]", [](const auto& a, std::ostream& out, std::ostream&) {
        if (a.size() < 2) {
            json j = json::object();
            if (Scene* s = engine().activeScene()) {
                j["scene"] = s->name();
                json roots = json::array();
                for (SceneObject* r : s->roots()) roots.push_back(dumpObject(*r, false));
                j["objects"] = roots;
            }
            json pers = json::array();
            for (SceneObject* r : engine().persistentScene().roots()) pers.push_back(dumpObject(*r, false));
            j["persistent"] = pers;
            out << j.dump() << '\n';
            return true;
        }
        const Target t = resolveTarget(a[1]);
        json j;
        if (t.component) j = detail::writeFields(t.component->typeInfo(), t.component);
        else if (t.staticType) j = detail::writeFields(*t.staticType, nullptr);
        else j = dumpObject(*t.object, true);
        out << j.dump() << '\n';
        return true;
    });
    addCommand("echo", "echo TEXT", [](const auto& a, std::ostream& out, std::ostream&) {
        for (size_t i = 1; i < a.size(); ++i) out << (i > 1 ? " " : "") << a[i];
        out << '\n';
        return true;
    });
    addCommand("quit", "quit", [this](const auto&, std::ostream&, std::ostream&) {
        quit_ = true;
        return true;
    });
}

void Console::addCommand(const std::string& name, const std::string& usage, Command fn) {
    commands_[name] = {usage, std::move(fn)};
}

bool Console::execLine(const std::string& line, std::ostream& out, std::ostream& err) {
    const auto words = split(line);
    if (words.empty() || words[0][0] == '#') return true;
    auto it = commands_.find(words[0]);
    if (it == commands_.end()) {
        err << "unknown command '" << words[0] << "'";
        return false;
    }
    try {
        return it->second.fn(words, out, err);
    } catch (const std::exception& e) {
        err << e.what();
        return false;
    }
}

int Console::run(std::istream& in, std::ostream& out, std::ostream& err) {
    int failures = 0;
    std::string line;
    for (int n = 1; !quit_ && std::getline(in, line); ++n) {
        std::ostringstream msg;
        if (!execLine(line, out, msg)) {
            ++failures;
            err << "line " << n << ": " << msg.str() << '\n';
        }
        out.flush();
    }
    return failures;
}

}  // namespace eng

// The console's language and its built-in commands.
//
// Index
//   [SECTION] Targets: "#Type", static classes, object paths; the console's references
//   [SECTION] Field paths and object properties
//   [SECTION] Built-in commands
//   [SECTION] The command table
//   [SECTION] Running lines
#include "platform/core/console.h"

#include <istream>
#include <ostream>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/template_library.h"

namespace eng {

namespace {

// [SECTION] Targets: "#Type", static classes, object paths; the console's references

/// "#Type": the component of that type on an active object (the single instance).
Component& singleOfType(Engine& engine, std::string_view ref) {
    // Callers test isTypeRef first, so there is a '#' to cut off; "#Text" looks up "Text".
    const std::string name(ref.substr(1));
    const TypeInfo* type = Registry::get().find(name);
    if (!type) throw ReflectError("unknown type '" + name + "'");
    // The search takes the active scene before the persistent one and skips inactive objects; if
    // several objects carry the type, the first found is used.
    Component* c = engine.findObjectOfType(*type);
    if (!c) throw ReflectError("no active object has a " + type->name);
    return *c;
}

// The emptiness test comes first because ref[0] is read right after it.
bool isTypeRef(std::string_view ref) { return !ref.empty() && ref[0] == '#'; }

/// References in values the console sets or passes: "#Type", "template:Name" or an object path.
struct ConsoleRefs : RefResolver {
    explicit ConsoleRefs(Engine& e) : engine(e) { templates = &e.templates(); }
    SceneObject* object(const std::string& ref) override {
        // The two prefixes are tested before the path lookup, so a reference starting with '#' or
        // "template:" is not tried as an object path.
        if (isTypeRef(ref)) return &singleOfType(engine, ref).object();
        if (ref.rfind("template:", 0) == 0) return templateRoot(ref);
        SceneObject* o = engine.find(ref);
        if (!o) throw ReflectError("no object '" + ref + "'");
        return o;
    }
    Engine& engine;
};

/// What a TARGET names.
struct Target {
    // After resolveTarget returns, exactly one of the three is set. The commands rely on this:
    // with no component and no static type, they use the object without a null check.
    SceneObject* object = nullptr;
    Component* component = nullptr;
    const TypeInfo* staticType = nullptr;
};

// Tries "#Type", then a static class name, then an object path, and throws when none fits. A
// static class therefore hides a root object of the same name.
Target resolveTarget(Engine& engine, const std::string& t) {
    Target out;
    if (isTypeRef(t)) {
        out.component = &singleOfType(engine, t);
        return out;
    }
    if (const TypeInfo* s = Registry::get().findStatic(t)) {
        out.staticType = s;
        return out;
    }
    out.object = engine.find(t);
    if (!out.object) throw ReflectError("no object, type or static class '" + t + "'");
    return out;
}

// [SECTION] Field paths and object properties

/// A field path split into its first name and the rest ("a.b[2].c" -> "a", ".b[2].c").
std::pair<std::string, std::string> splitFirst(const std::string& path) {
    const size_t cut = path.find_first_of(".[");
    if (cut == std::string::npos) return {path, ""};
    // The separator stays at the head of the rest, because walk() uses it to tell a key from an
    // index.
    return {path.substr(0, cut), path.substr(cut)};
}

/// Walks the rest of a path (".b[2].c") inside a JSON value; creates nothing.
json* walk(json& root, const std::string& rest) {
    // At the top of the loop, i stands on the separator of the next part. For ".b[2].c", i goes
    // from 0 to 2 (key "b"), to 5 (index 2) and to 7 (key "c"), the end. An empty rest returns the
    // root itself.
    json* cur = &root;
    size_t i = 0;
    while (i < rest.size()) {
        if (rest[i] == '.') {
            const size_t end = rest.find_first_of(".[", i + 1);
            const std::string key = rest.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            // Checked before operator[], which would insert a missing key as null instead of
            // failing.
            if (!cur->is_object() || !cur->contains(key)) throw ReflectError("no field '" + key + "'");
            cur = &(*cur)[key];
            i = end == std::string::npos ? rest.size() : end;
        } else if (rest[i] == '[') {
            const size_t end = rest.find(']', i);
            if (end == std::string::npos) throw ReflectError("missing ']'");
            size_t idx = 0;
            try {
                // stoul throws both for text that is no number and for one too large, and both get
                // the same message. A "-1" wraps round to a huge value and is refused by the range
                // check below.
                idx = std::stoul(rest.substr(i + 1, end - i - 1));
            } catch (...) {
                throw ReflectError("bad index '" + rest.substr(i + 1, end - i - 1) + "'");
            }
            if (!cur->is_array() || idx >= cur->size())
                throw ReflectError("index " + std::to_string(idx) + " out of range");
            cur = &(*cur)[idx];
            // What follows the ']' must be another '.' or '['; anything else ends in "bad field
            // path" on the next pass.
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
    // Stays null for a static class, whose fields are read and written without an instance.
    void* self = nullptr;
};

// Finds the field that the path starts with and leaves in `rest` the part to be walked inside its
// JSON value. For a component or static class the first name is the field; for an object it is a
// component type. On an object, "Text.text" first gives "Text" and ".text", then the field "text"
// and an empty rest.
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
        // A '.' and at least one more character must follow the type, so "Text", "Text." and
        // "Text[0]" are all refused here.
        if (tail.size() < 2 || tail[0] != '.') throw ReflectError("name a field of " + first);
        std::tie(first, tail) = splitFirst(tail.substr(1));
        // Takes the type from the component itself rather than from the name looked up, so the
        // fields searched are those of the type it really has.
        type = &c->typeInfo();
        self = c;
    }
    const FieldInfo* f = type->findField(first);
    if (!f) throw ReflectError(type->name + " has no field '" + first + "'");
    rest = tail;
    return {f, self};
}

// Compares the whole word. "position.x" is not a property here: it goes on to findField, which
// takes "position" for a component type.
bool isObjectProperty(const std::string& n) {
    return n == "active" || n == "activeSelf" || n == "name" || n == "tag" || n == "layer" || n == "position" ||
           n == "rotation" || n == "localPosition" || n == "localRotation";
}

// Call it only for a name isObjectProperty accepts, since the last line answers any other name
// with the local rotation. Rotations are given as Euler angles.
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

// Like objectProperty, it needs a name that isObjectProperty accepts. "active" and "activeSelf"
// both go to setActive, although reading "active" reports the state in the hierarchy.
void setObjectProperty(SceneObject& o, const std::string& n, const json& v, RefResolver& refs) {
    if (n == "active" || n == "activeSelf") {
        bool b;
        Codec<bool>::read(b, v, refs);
        o.setActive(b);
    } else if (n == "name")
        Codec<std::string>::read(o.name, v, refs);
    else if (n == "tag")
        Codec<std::string>::read(o.tag, v, refs);
    else if (n == "layer")
        Codec<int>::read(o.layer, v, refs);
    else {
        vec3 p;
        Codec<vec3>::read(p, v, refs);
        // The check comes before the transform is touched, so a position it refuses by throwing
        // changes nothing. Angles do not go through it.
        if (n == "position" || n == "localPosition") checkPosition(p);
        if (n == "position")
            o.transform.setPosition(p);
        else if (n == "localPosition")
            o.transform.setLocalPosition(p);
        else if (n == "rotation")
            o.transform.setEulerAngles(p);
        else
            o.transform.setLocalEulerAngles(p);
    }
}

// Tells the kinds of value apart by trying JSON first: 5 is a number, true a boolean and "5" in
// quotes a string, while Level fails to parse and becomes the string "Level".
json parseValue(const std::string& word) {
    json v;
    try {
        v = json::parse(word);
    } catch (const json::parse_error&) {
        return word;  // a bare word is a string
    }
    // Reading and printing values recurses: a value nested deeper would exhaust the stack.
    if (nestedDeeperThan(v, Console::kMaxValueDepth))
        throw ReflectError("the value is nested deeper than " + std::to_string(Console::kMaxValueDepth));
    return v;
}

// Builds the JSON of an object and, by recursion, of its children. With `fields` each component is
// an object with its values; without it, just its type name.
json dumpObject(const SceneObject& o, bool fields) {
    // This is the object's own flag, unlike the "active" of get, which also depends on its
    // parents.
    json j = {{"name", o.name}, {"active", o.activeSelf()}};
    // A tag of "Untagged", a layer of 0 and empty lists are left out to keep the dump short.
    if (o.tag != "Untagged") j["tag"] = o.tag;
    if (o.layer) j["layer"] = o.layer;
    json comps = json::array();
    for (auto& c : o.components()) {
        if (c->destroyed()) continue;
        if (fields) {
            json cj = detail::writeFields(c->typeInfo(), c.get());
            // Set after the fields are written, so "type" and "enabled" hold these values even if
            // a field has the same name.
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

// [SECTION] Built-in commands

using Args = Console::Args;

// The bounds are inclusive and count the words after the command's name. The Usage thrown here
// becomes the "usage: " line in execLine.
void need(const Args& a, size_t least, size_t most) {
    if (a.size() < least || a.size() > most) throw Console::Usage();
}

void loadCommand(Console& c, const Args& a, std::ostream&) {
    need(a, 1, 1);
    std::string e;
    // When this runs inside a frame, loadSceneNow just queues the scene and returns true, so
    // success then means the load was asked for, not that it is done.
    if (!c.engine().loadSceneNow(a[0], &e)) throw std::runtime_error(e);
}

void stepCommand(Console& c, const Args& a, std::ostream&) {
    need(a, 1, 1);
    // The -1 stays when stod throws, so text that is no number fails the same range check as a
    // negative one. Writing the test as !(s >= 0) also refuses NaN, which compares false with
    // everything.
    double s = -1;
    try {
        s = std::stod(a[0]);
    } catch (...) {
    }
    if (!(s >= 0) || s > 36000) throw std::runtime_error("step takes seconds between 0 and 36000, got '" + a[0] + "'");
    c.engine().advance(s);
}

void framesCommand(Console& c, const Args& a, std::ostream&) {
    need(a, 1, 1);
    // As in stepCommand, the -1 survives a failed conversion and is refused below. A count of 0 is
    // accepted and runs nothing.
    long n = -1;
    try {
        n = std::stol(a[0]);
    } catch (...) {
    }
    if (n < 0 || n > 10000000) throw std::runtime_error("frames takes a count, got '" + a[0] + "'");
    // The frame time is asked for again on each pass because a frame can change the target rate; a
    // scene load, for one, resets it.
    for (long i = 0; i < n; ++i) c.engine().frame(c.engine().fixedFrameTime());
}

void timescaleCommand(Console& c, const Args& a, std::ostream&) {
    need(a, 1, 1);
    float s = -1;
    try {
        s = std::stof(a[0]);
    } catch (...) {
    }
    // Written as a negated range so that NaN is refused along with numbers outside it.
    if (!(s >= 0 && s <= 100)) throw std::runtime_error("timescale takes a number between 0 and 100");
    c.engine().setTimeScale(s);
}

// Shared by press and release. A press sends just the down state, so a script that wants a full
// key stroke needs a release as well, with frames run between the two.
void setKey(Console& c, const Args& a, bool down) {
    need(a, 1, 1);
    const Key k = keyFromName(a[0]);
    if (k == Key::None) throw std::runtime_error("unknown key '" + a[0] + "'");
    c.engine().input.setKey(k, down);
}
void pressCommand(Console& c, const Args& a, std::ostream&) { setKey(c, a, true); }
void releaseCommand(Console& c, const Args& a, std::ostream&) { setKey(c, a, false); }

void getCommand(Console& c, const Args& a, std::ostream& out) {
    need(a, 2, 2);
    const Target t = resolveTarget(c.engine(), a[0]);
    // Object properties come first, so a component type with the same name as one of them cannot
    // be reached by that bare word.
    if (t.object && isObjectProperty(a[1])) {
        out << objectProperty(*t.object, a[1]).dump() << '\n';
        return;
    }
    std::string rest;
    const FieldRef f = findField(t, a[1], rest);
    // The whole field is turned into JSON and the rest of the path is walked in that, so keys and
    // indices follow its JSON form. The local must stay alive while walk's pointer into it is
    // used.
    json v = f.field->write(f.self);
    out << walk(v, rest)->dump() << '\n';
}

void setCommand(Console& c, const Args& a, std::ostream&) {
    need(a, 3, 3);
    ConsoleRefs refs(c.engine());
    const Target t = resolveTarget(c.engine(), a[0]);
    // Parsed before anything is changed, so a value nested too deep leaves the target as it was.
    const json value = parseValue(a[2]);
    if (t.object && isObjectProperty(a[1])) {
        setObjectProperty(*t.object, a[1], value, refs);
        return;
    }
    std::string rest;
    const FieldRef f = findField(t, a[1], rest);
    // Changes a part by rewriting the whole: the field goes to JSON, the part is replaced and the
    // result is read back. Setting "playerData.CarsList[2].UnlockPrice" writes out playerData,
    // replaces one number and reads all of playerData again. With an empty rest walk returns
    // `whole` itself, so the full value is replaced. A wrong key or index throws before the read,
    // leaving the field untouched.
    json whole = f.field->write(f.self);
    *walk(whole, rest) = value;
    f.field->read(f.self, whole, refs);
}

void callCommand(Console& c, const Args& a, std::ostream& out) {
    if (a.size() < 2) throw Console::Usage();
    const Target t = resolveTarget(c.engine(), a[0]);
    std::vector<json> args;
    // Words 0 and 1 are the target and the operation; each later word is one argument.
    for (size_t i = 2; i < a.size(); ++i) args.push_back(parseValue(a[i]));
    Component* self = t.component;
    const OpInfo* op = nullptr;
    const std::string& opName = a[1];
    if (self) {
        op = self->typeInfo().findOp(opName);
    } else if (t.object) {
        // "Type.Op" picks a component; a bare name takes the first component that has it.
        const size_t dot = opName.find('.');
        for (auto& comp : t.object->components()) {
            if (comp->destroyed()) continue;
            // The part before the dot must equal the component's type name exactly. For
            // "Text.Show", dot is 4, so "Text" is compared and "Show" is looked up.
            if (dot != std::string::npos && comp->typeInfo().name != opName.substr(0, dot)) continue;
            if (const OpInfo* o = comp->typeInfo().findOp(dot == std::string::npos ? opName : opName.substr(dot + 1))) {
                self = comp.get();
                op = o;
                // Stops at the first match, so for a bare name the order of the components on the
                // object decides which one runs.
                break;
            }
        }
    }
    if (!op) throw ReflectError("no operation '" + opName + "' on '" + a[0] + "'");
    ConsoleRefs refs(c.engine());
    // `refs` turns references in the arguments into objects while the operation reads them, with
    // the same forms as set.
    const json r = op->call(self, args, refs);
    // A null result prints nothing, so an operation without a result adds no line to the output.
    if (!r.is_null()) out << r.dump() << '\n';
}

void dumpCommand(Console& c, const Args& a, std::ostream& out) {
    need(a, 0, 1);
    Engine& e = c.engine();
    // Without a target the tree lists component types alone; naming an object prints their fields
    // too.
    if (a.empty()) {
        json j = json::object();
        // With no active scene the "scene" and "objects" keys are absent, and just "persistent" is
        // printed.
        if (Scene* s = e.activeScene()) {
            j["scene"] = s->name();
            json roots = json::array();
            for (SceneObject* r : s->roots()) roots.push_back(dumpObject(*r, false));
            j["objects"] = roots;
        }
        json pers = json::array();
        for (SceneObject* r : e.persistentScene().roots()) pers.push_back(dumpObject(*r, false));
        j["persistent"] = pers;
        out << j.dump() << '\n';
        return;
    }
    const Target t = resolveTarget(e, a[0]);
    json j;
    if (t.component)
        j = detail::writeFields(t.component->typeInfo(), t.component);
    else if (t.staticType)
        j = detail::writeFields(*t.staticType, nullptr);
    else
        j = dumpObject(*t.object, true);
    out << j.dump() << '\n';
}

void echoCommand(Console&, const Args& a, std::ostream& out) {
    // The words were already split, so a run of blanks between them comes out as one space, while
    // quotes and the blanks inside them are kept.
    for (size_t i = 0; i < a.size(); ++i) out << (i > 0 ? " " : "") << a[i];
    out << '\n';
}

// Sets a flag that run() looks at before it reads the next line; nothing is stopped here.
void quitCommand(Console& c, const Args&, std::ostream&) { c.requestQuit(); }

void helpCommand(Console& c, const Args& a, std::ostream& out) {
    need(a, 0, 0);
    out << c.help();
}

// [SECTION] The command table

const Console::Command kBuiltIns[] = {
    {"load", "load SCENE", "load a scene now", loadCommand},
    {"step", "step SECONDS", "advance game time at the fixed frame time", stepCommand},
    {"frames", "frames N", "run N frames at the fixed frame time", framesCommand},
    {"call", "call TARGET OPERATION [ARGS...]", "call a named operation; arguments are JSON values or bare words",
     callCommand},
    {"get", "get TARGET FIELD", "print a field as JSON on its own line", getCommand},
    {"set", "set TARGET FIELD JSON", "set a field from JSON", setCommand},
    {"press", "press KEY", "inject a key press (W, Space, Escape, F3...)", pressCommand},
    {"release", "release KEY", "release an injected key", releaseCommand},
    {"timescale", "timescale SCALE", "set the time scale (0 to 100)", timescaleCommand},
    {"dump", "dump [TARGET]", "print the scene tree, or a target's fields, as JSON", dumpCommand},
    {"echo", "echo TEXT", "print the text", echoCommand},
    {"quit", "quit", "stop reading commands", quitCommand},
    {"help", "help", "list every command with its usage", helpCommand},
};

}  // namespace

// [SECTION] Running lines

Console& console() {
    // Made on the first call, which also creates the global engine if it does not exist yet.
    static Console c;
    return c;
}

Console::Console(Engine& engine) : engine_(&engine) {
    addCommands(kBuiltIns);
    // A drive changed from the console (an operation called, a field set) replays with the change.
    engine.tape.onEvent("console", [](const TapeEvent& e) {
        // The handler captures nothing and goes through console(), so it holds no pointer to the
        // Console that registered it. What the command prints during a replay is dropped; just a
        // failure is logged.
        std::ostringstream out, err;
        if (!console().execLine(e.subject, out, err))
            logWarning("Replay: the console line '" + e.subject + "' failed: " + err.str());
    });
}

Console::Console() : Console(eng::engine()) {}

void Console::addCommands(std::span<const Command> commands) {
    for (const Command& c : commands) commands_.insert_or_assign(std::string(c.name), c);
}

std::string Console::help() const {
    size_t width = 0;
    for (const auto& [name, c] : commands_) width = std::max(width, c.usage.size());
    std::string out;
    for (const auto& [name, c] : commands_) {
        out += c.usage;
        // Pads each usage to the longest one plus two spaces. With the built-ins alone the longest
        // is call's, 31 characters, so "quit" gets 29 spaces.
        out.append(width + 2 - c.usage.size(), ' ');
        out += c.summary;
        out += '\n';
    }
    return out;
}

// Cuts at blanks outside quotes and brackets. The quotes stay in the word, because parseValue
// needs them to tell "5" from 5: set HUD/Clock tag "a b" gives four words, the last one still
// quoted.
std::vector<std::string> Console::split(const std::string& line) {
    std::vector<std::string> out;
    std::string cur;
    // Counts '[' and '{' together without pairing them up. While it is above zero blanks do not
    // cut, so an unclosed bracket takes the rest of the line into one word.
    int depth = 0;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (quoted) {
            cur += ch;
            // The character after a backslash is copied with it, so an escaped quote does not end
            // the string.
            if (ch == '\\' && i + 1 < line.size())
                cur += line[++i];
            else if (ch == '"')
                quoted = false;
            continue;
        }
        if (ch == '"')
            quoted = true;
        else if (ch == '[' || ch == '{')
            ++depth;
        else if ((ch == ']' || ch == '}') && depth > 0)
            --depth;
        // '\r' counts as a blank, so a file with CRLF line ends does not leave it on the last
        // word.
        if ((ch == ' ' || ch == '\t' || ch == '\r') && depth == 0) {
            if (!cur.empty()) out.push_back(std::move(cur));
            // A moved-from string has no promised content, so it is cleared before the next word.
            cur.clear();
            continue;
        }
        cur += ch;
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

bool Console::execLine(const std::string& line, std::ostream& out, std::ostream& err) {
    std::vector<std::string> words = split(line);
    // split returns no empty words, so words[0][0] exists. Blank lines and comments count as
    // success, also when blanks stand before the '#'.
    if (words.empty() || words[0][0] == '#') return true;
    const auto it = commands_.find(words[0]);
    if (it == commands_.end()) {
        err << "unknown command '" << words[0] << "' (help lists the commands)";
        return false;
    }
    const Command& command = it->second;
    words.erase(words.begin());
    try {
        command.run(*this, words, out);
        // Reached only when the command did not throw, so failed lines stay off the tape. The line
        // is recorded whole, as the replay handler gives it to execLine again.
        if ((command.name == "call" || command.name == "set") && engine_->tape.recording())
            engine_->tape.recordEvent("console", line);
        return true;
    } catch (const Usage&) {
        // Usage is itself a std::exception, so it must be caught before the general case to get
        // the command's usage line. No line end is written; run() adds it.
        err << "usage: " << command.usage;
    } catch (const std::exception& e) {
        err << e.what();
    }
    return false;
}

namespace {
/// One line of at most kMaxLineBytes into `line`; false at the end of the stream or when the
/// line is longer (then `tooLong` is set and the rest of the stream is left unread).
bool readLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    // get() returns an int so that the end of the stream stays distinct from a 0xFF byte.
    for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
        if (c == '\n') return true;
        // Tested after the line end and before the byte is added, so a line of exactly
        // kMaxLineBytes still passes and one byte more fails.
        if (line.size() == Console::kMaxLineBytes) {
            tooLong = true;
            return false;
        }
        line += static_cast<char>(c);
    }
    // A last line without a line end still counts; an end of stream straight after '\n' does not
    // give an extra empty line.
    return !line.empty();
}
}  // namespace

int Console::run(std::istream& in, std::ostream& out, std::ostream& err) {
    int failures = 0;
    std::string line;
    bool tooLong = false;
    // n also counts blank and comment lines, so the number in a message matches the line in the
    // script. The quit flag is not reset here: after a "quit", another run() reads nothing until
    // clearQuit().
    for (int n = 1; !quit_; ++n) {
        if (!readLine(in, line, tooLong)) {
            if (tooLong) {
                ++failures;
                err << "line " << n << ": longer than " << kMaxLineBytes << " bytes; the rest is not read\n";
            }
            break;
        }
        if (n == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // a byte-order mark from an editor
        // Collected apart from `err`, so that the line number can be written in front of the
        // message.
        std::ostringstream msg;
        if (!execLine(line, out, msg)) {
            ++failures;
            err << "line " << n << ": " << msg.str() << '\n';
        }
        // Flushed after each line, so a program reading the output sees a result before the next
        // command is read.
        out.flush();
    }
    return failures;
}

}  // namespace eng

/*
 * Turns a scene or template file, written as JSON, into a tree of objects that belongs to no scene
 * yet. buildFile() reads and parses the text, then drives a Builder through three passes that must
 * keep their order: build() creates objects and components and records ids, resolve() reads
 * component fields and template overrides, and check() runs the types' own checks. Fields wait for
 * the second pass because a reference may name an object further down the file. FileRefs holds the
 * ids that the first pass collects and the second looks up. An error in any pass leaves the output
 * empty and one message.
 */
#include "platform/core/scene_file.h"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/reflect.h"
#include "platform/core/template_library.h"

namespace eng {

namespace {

/// One clear message per failed load: "file: object 'A/B': component 'T': field 'f': what".
struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Looks up the references of one file. Each Builder has its own, so an id is known within its file
// alone and two files may use the same one.
struct FileRefs : RefResolver {
    std::unordered_map<std::string, SceneObject*> objectIds;
    std::unordered_map<std::string, Component*> componentIds;

    SceneObject* object(const std::string& ref) override {
        if (ref.rfind("@", 0) == 0) {
            auto it = objectIds.find(ref.substr(1));
            if (it != objectIds.end()) return it->second;
            auto ct = componentIds.find(ref.substr(1));
            // An id given to a component also serves where an object is wanted.
            if (ct != componentIds.end()) return &ct->second->object();
            // "@id/Child/Path": a part of an object, e.g. inside a template instance.
            if (const size_t slash = ref.find('/'); slash != std::string::npos) {
                // "@door/Hinge/Pin" has its first slash at 5, so the id is the 4 characters "door"
                // and the path below it "Hinge/Pin". The whole text was tried as an id first, so
                // an id that contains a slash still matches.
                auto base = objectIds.find(ref.substr(1, slash - 1));
                if (base != objectIds.end())
                    if (Transform* t = base->second->transform.find(ref.substr(slash + 1))) return &t->object();
            }
            throw ReflectError("dangling reference '" + ref + "'");
        }
        if (ref.rfind("template:", 0) == 0) return templateRoot(ref);
        throw ReflectError("a reference must be \"@id\" or \"template:Name\", got '" + ref + "'");
    }

    Component* component(const std::string& ref, const TypeInfo& type) override {
        if (ref.rfind("@", 0) == 0) {
            auto ct = componentIds.find(ref.substr(1));
            if (ct != componentIds.end()) {
                if (!type.isInstance(ct->second)) throw ReflectError("'" + ref + "' is not a " + type.name);
                return ct->second;
            }
        }
        return RefResolver::component(ref, type);
    }
};

/// Levels of objects from `t` up to its root (a root is 1).
std::size_t depthOf(const Transform* t) {
    std::size_t n = 0;
    for (; t; t = t->parent()) ++n;
    return n;
}

/// Levels of objects in the tree under `root` (itself 1), walked without recursion.
std::size_t treeDepth(const SceneObject& root) {
    std::size_t deepest = 0;
    std::vector<std::pair<const Transform*, std::size_t>> stack{{&root.transform, 1}};
    while (!stack.empty()) {
        const auto [t, d] = stack.back();
        stack.pop_back();
        deepest = std::max(deepest, d);
        for (const Transform* c : t->children()) stack.emplace_back(c, d + 1);
    }
    return deepest;
}

// A component whose fields wait for resolve(). `fields` points into the parsed document, which
// must stay alive and unchanged until then.
struct Pending {
    Component* component;
    const json* fields;
    std::string objectPath;
};

// The overrides of one template instance, kept for resolve(). Their keys are paths below `root`,
// with "" for the root itself.
struct Override {
    SceneObject* root;
    const json* overrides;
    std::string objectPath;
};

class Builder {
public:
    Builder(const std::filesystem::path& file, TemplateLibrary& templates, BuiltTree& out)
        : file_(file), templates_(templates), out_(out) {
        refs_.templates = &templates;
    }

    // Creates one entry, then recurses into its children. The pointers kept in the queues and id
    // maps stay good while out_.objects grows, since the vector moves unique_ptrs and not the
    // objects.
    void build(const json& obj, Transform* parent, const std::string& parentPath) {
        if (!obj.is_object()) fail(parentPath, "an object entry must be a JSON object");
        const json* nameValue = member(obj, "name");
        const json* templateValue = member(obj, "template");
        // Without a name, an instance of the template "Door" is reported as "Door" in messages but
        // keeps the name its clone came with, since o->name is replaced further down just when the
        // entry has a name.
        const std::string name = nameValue && nameValue->is_string()           ? nameValue->get<std::string>()
                                 : templateValue && templateValue->is_string() ? templateValue->get<std::string>()
                                                                               : "Object";
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        // Loading, cloning and activating walk object trees recursively: deeper trees are refused.
        const std::size_t depth = depthOf(parent) + 1;
        if (depth > kMaxObjectDepth) fail(path, "objects nested deeper than " + std::to_string(kMaxObjectDepth));
        SceneObject* o = nullptr;
        if (templateValue) {
            if (!templateValue->is_string()) fail(path, "'template' must be a template name");
            std::string err;
            SceneObject* tpl = templates_.get(templateValue->get_ref<const std::string&>(), err);
            if (!tpl) fail(path, err);
            // The instance's root counts in both figures, hence the minus 1: at depth 3, a
            // template of 4 levels reaches 2 + 4 = 6.
            if (depth - 1 + treeDepth(*tpl) > kMaxObjectDepth)
                fail(path,
                     "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " with the template's own");
            BuiltTree copy = cloneTree(*tpl);
            o = copy.roots.front();
            for (auto& p : copy.objects) out_.objects.push_back(std::move(p));
            // The values wait for resolve(), but added children are built now so that their ids
            // and components are on record before any field is read.
            if (const json* overrides = member(obj, "overrides")) {
                if (!overrides->is_object()) fail(path, "'overrides' must be an object of paths");
                overrides_.push_back({o, overrides, path});
                // An override may add objects under a part of the instance.
                for (auto& [sub, block] : overrides->items()) {
                    const json* children = block.is_object() ? member(block, "children") : nullptr;
                    if (!children) continue;
                    const std::string subPath = sub.empty() ? path : path + "/" + sub;
                    Transform* t = sub.empty() ? &o->transform : o->transform.find(sub);
                    if (!t) fail(subPath, "override names no child '" + sub + "'");
                    if (!children->is_array()) fail(subPath, "'children' must be an array");
                    for (const json& ch : *children) build(ch, t, subPath);
                }
            }
        } else {
            out_.objects.push_back(std::make_unique<SceneObject>(name));
            o = out_.objects.back().get();
            if (const json* comps = member(obj, "components")) {
                if (!comps->is_array()) fail(path, "'components' must be an array");
                for (const json& c : *comps) addComponent(*o, c, path);
            }
        }
        if (nameValue) o->name = name;
        applyObjectValues(*o, obj, path, true);
        if (const json* id = member(obj, "id")) registerId(*id, o, nullptr, path);
        // Linked before the children are built, since depthOf() finds their depth by climbing the
        // parent links.
        if (parent)
            o->transform.setParent(parent, false);
        else
            out_.roots.push_back(o);
        if (const json* children = member(obj, "children")) {
            if (!children->is_array()) fail(path, "'children' must be an array");
            for (const json& ch : *children) build(ch, &o->transform, path);
        }
    }

    // Sets the fields now that build() has recorded all ids. Overrides come last, so they win over
    // a field that an added child's own entry has set.
    void resolve() {
        for (const Pending& p : pending_) readFields(*p.component, *p.fields, p.objectPath, true);
        for (const Override& ov : overrides_) {
            for (auto& [sub, block] : ov.overrides->items()) {
                const std::string path = sub.empty() ? ov.objectPath : ov.objectPath + "/" + sub;
                Transform* t = sub.empty() ? &ov.root->transform : ov.root->transform.find(sub);
                if (!t) fail(path, "override names no child '" + sub + "'");
                if (!block.is_object()) fail(path, "an override must be an object");
                applyObjectValues(t->object(), block, path, false);
                for (auto& [key, value] : block.items()) {
                    if (isObjectKey(key)) continue;
                    const TypeInfo* type = Registry::get().find(key);
                    if (!type) fail(path, "unknown type '" + key + "'");
                    Component* c = t->object().get(*type);
                    if (!c) fail(path, "has no component '" + key + "' to override");
                    if (!value.is_object()) fail(path, "override of '" + key + "' must be an object of fields");
                    readFields(*c, value, path, false);
                }
            }
        }
    }

    /// The types' checks of their authored values as a whole, now that every reference is set.
    void check() const {
        // Copies of templates are in out_.objects too, so they are checked with their overrides
        // applied.
        for (const auto& o : out_.objects)
            for (const auto& c : o->components())
                for (const TypeInfo* t = &c->typeInfo(); t; t = t->base) {
                    // The walk goes from the component's own type up through its bases, so an
                    // inherited check runs as well and the message names the type that declared
                    // it.
                    if (!t->check) continue;
                    try {
                        t->check(*c);
                    } catch (const ReflectError& e) {
                        fail(o->path(), "component '" + t->name + "': " + e.what());
                    }
                }
    }

    [[noreturn]] void fail(const std::string& objectPath, const std::string& what) const {
        throw LoadError(file_.string() + ": object '" + objectPath + "': " + what);
    }

private:
    /// The value under `key` of a JSON object, or nullptr (one lookup instead of contains + []).
    static const json* member(const json& obj, const char* key) {
        const auto it = obj.find(key);
        return it == obj.end() ? nullptr : &*it;
    }

    // Used in two ways: a strict block refuses keys not listed here, and an override block takes
    // them for component types. A new object key must be added here for both to accept it.
    static bool isObjectKey(const std::string& k) {
        return k == "id" || k == "name" || k == "tag" || k == "layer" || k == "active" || k == "position" ||
               k == "rotation" || k == "scale" || k == "components" || k == "children" || k == "template" ||
               k == "overrides";
    }

    // Override blocks mix object keys with component type names, so they are not strict.
    void applyObjectValues(SceneObject& o, const json& obj, const std::string& path, bool strict) {
        // Keys with no branch here, such as "children" and "id", are handled by build(); a strict
        // block lets them through because isObjectKey() knows them.
        for (auto& [key, value] : obj.items()) {
            try {
                if (key == "tag")
                    Codec<std::string>::read(o.tag, value, refs_);
                else if (key == "layer") {
                    Codec<int>::read(o.layer, value, refs_);
                    // 31 passes and 32 is refused. The bad value is already in o.layer by then,
                    // but the error makes buildFile() discard the tree.
                    if (o.layer < 0 || o.layer > 31) throw ReflectError("layer must be 0..31");
                } else if (key == "active") {
                    bool a = true;
                    Codec<bool>::read(a, value, refs_);
                    o.setActive(a);
                } else if (key == "position") {
                    vec3 p;
                    Codec<vec3>::read(p, value, refs_);
                    checkPosition(p);
                    o.transform.setLocalPosition(p);
                } else if (key == "rotation") {
                    quat q;
                    Codec<quat>::read(q, value, refs_);
                    o.transform.setLocalRotation(q);
                } else if (key == "scale") {
                    vec3 s;
                    Codec<vec3>::read(s, value, refs_);
                    o.transform.setLocalScale(s);
                } else if (key == "name" && !value.is_string()) {
                    throw ReflectError("must be a string");
                } else if (strict && !isObjectKey(key)) {
                    throw ReflectError("unknown key");
                }
            } catch (const ReflectError& e) {
                fail(path, "'" + key + "': " + e.what());
            }
        }
    }

    void addComponent(SceneObject& o, const json& c, const std::string& path) {
        const json* typeValue = c.is_object() ? member(c, "type") : nullptr;
        if (!typeValue || !typeValue->is_string()) fail(path, "a component needs a \"type\" name");
        const std::string& typeName = typeValue->get_ref<const std::string&>();
        const TypeInfo* type = Registry::get().find(typeName);
        // The registry also holds static-state classes under their names, so finding the name is
        // not enough.
        if (!type || type->kind != TypeInfo::Kind::Component) fail(path, "unknown type '" + typeName + "'");
        // buildComponentType() leaves `create` empty for abstract types.
        if (!type->create) fail(path, "type '" + typeName + "' cannot be created (abstract)");
        Component* comp = o.addComponent(*type);
        if (const json* enabled = member(c, "enabled")) {
            bool e = true;
            try {
                Codec<bool>::read(e, *enabled, refs_);
            } catch (const ReflectError& err) {
                fail(path, "component '" + typeName + "': 'enabled': " + err.what());
            }
            comp->setEnabled(e);
        }
        if (const json* id = member(c, "id")) registerId(*id, nullptr, comp, path);
        pending_.push_back({comp, &c, path});
    }

    // Expects either `o` or `c`, the other being null. Both maps share one set of names, so
    // "@door" cannot mean an object in one field and a component in another.
    void registerId(const json& id, SceneObject* o, Component* c, const std::string& path) {
        if (!id.is_string() || id.get_ref<const std::string&>().empty()) fail(path, "an id must be a non-empty string");
        const std::string& s = id.get_ref<const std::string&>();
        if (refs_.objectIds.count(s) || refs_.componentIds.count(s)) fail(path, "duplicate id '" + s + "'");
        if (o)
            refs_.objectIds[s] = o;
        else
            refs_.componentIds[s] = c;
    }

    // `skipMeta` is true for a component's own entry, whose type, id and enabled keys
    // addComponent() has used. In an override those three get no exception and are looked up as
    // fields like any other key.
    void readFields(Component& c, const json& fields, const std::string& path, bool skipMeta) {
        const TypeInfo& type = c.typeInfo();
        for (auto& [key, value] : fields.items()) {
            if (skipMeta && (key == "type" || key == "id" || key == "enabled")) continue;
            const FieldInfo* f = type.findField(key);
            if (!f) fail(path, "component '" + type.name + "': unknown field '" + key + "'");
            try {
                f->read(&c, value, refs_);
            } catch (const ReflectError& e) {
                fail(path, "component '" + type.name + "': field '" + key + "': " + e.what());
            }
        }
    }

    const std::filesystem::path& file_;
    TemplateLibrary& templates_;
    BuiltTree& out_;
    FileRefs refs_;
    std::vector<Pending> pending_;
    std::vector<Override> overrides_;
};

// Returns true with the tree in `out`, or false with one message in `error` and `out` empty; what
// `out` held before is dropped either way.
bool buildFile(const std::filesystem::path& file, TemplateLibrary& templates, BuiltTree& out, std::string& error,
               bool isTemplate) {
    out = {};
    std::string why;
    const auto text = readFile(file, kMaxReadBytes, &why);
    if (!text) {
        error = file.string() + ": cannot be read (" + why + ")";
        return false;
    }
    try {
        const json doc = json::parse(*text, nullptr, true, /*ignore_comments=*/true);
        if (!doc.is_object()) throw LoadError(file.string() + ": the file must hold a JSON object");
        // Limits the nesting of the JSON itself, under any key, before the Builder reads it;
        // kMaxObjectDepth counts objects alone.
        if (nestedDeeperThan(doc, kMaxValueDepth))
            throw LoadError(file.string() + ": values nested deeper than " + std::to_string(kMaxValueDepth));
        // `doc` outlives the Builder, whose queues point into it.
        Builder b(file, templates, out);
        if (isTemplate) {
            // `doc` is const, so doc["object"] cannot add a missing key and must not be asked for
            // one; hence contains() first.
            if (!doc.contains("object")) throw LoadError(file.string() + ": a template needs an \"object\"");
            b.build(doc["object"], nullptr, "");
        } else {
            if (!doc.contains("objects") || !doc["objects"].is_array())
                throw LoadError(file.string() + ": a scene needs an \"objects\" array");
            for (const json& o : doc["objects"]) b.build(o, nullptr, "");
        }
        b.resolve();
        b.check();
        return true;
    } catch (const json::parse_error& e) {
        error = file.string() + ": not valid JSON: " + e.what();
    } catch (const LoadError& e) {
        error = e.what();
    } catch (const std::exception& e) {
        // A LoadError already starts with the file name, while other errors get it put in front.
        // This general handler must stay last, as it would also catch the two kinds above.
        error = file.string() + ": " + e.what();
    }
    out = {};
    return false;
}

}  // namespace

// Each entry of "objects" becomes a root of `out`, in file order.
bool buildSceneFile(const std::filesystem::path& file, TemplateLibrary& templates, BuiltTree& out, std::string& error) {
    return buildFile(file, templates, out, error, false);
}

// On success `out` has exactly one root, the file's "object".
bool buildTemplateFile(const std::filesystem::path& file, TemplateLibrary& templates, BuiltTree& out,
                       std::string& error) {
    return buildFile(file, templates, out, error, true);
}

}  // namespace eng

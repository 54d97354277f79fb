// The type registry: what reflection knows of each type (its authored fields, its named
// operations, how to create one), found by name; and the resolvers that turn authored references
// into objects while values are read.
//
// Index
//   [SECTION] Errors and references: ReflectError, RefResolver, NoRefs, CloneMap, Template
//   [SECTION] Type descriptions: FieldInfo, OpInfo, TypeInfo
//   [SECTION] Registry
//
// Types are described by the builders (reflect_builders.h) and their values read and written by
// the codecs (json_codecs.h); code includes reflect.h for all three.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"

namespace eng {

using json = nlohmann::json;

class SceneObject;
class Component;
class TemplateLibrary;
class Transform;
struct TypeInfo;

// [SECTION] Errors and references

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
    SceneObject* object(const std::string& ref) override {
        throw ReflectError("no reference allowed here: '" + ref + "'");
    }
    SceneObject* templateRoot(const std::string& ref) override { return object(ref); }
};

/// Maps originals to their copies while cloning an object tree: pairs sorted by original (most
/// copies are a few objects, so this beats a hash table's node per entry).
struct CloneMap {
    std::vector<std::pair<const SceneObject*, SceneObject*>> objects;
    std::vector<std::pair<const Component*, Component*>> components;
    /// Sorts the pairs once they are all added, before the first map().
    void sort();
    SceneObject* map(SceneObject* o) const { return find(objects, o); }
    Component* map(Component* c) const { return find(components, c); }

private:
    template <class T>
    static T* find(const std::vector<std::pair<const T*, T*>>& pairs, T* original) {
        auto it = std::lower_bound(pairs.begin(), pairs.end(), original,
                                   [](const std::pair<const T*, T*>& p, const T* key) { return p.first < key; });
        return it != pairs.end() && it->first == original ? it->second : original;
    }
};

/// A template: an inactive object tree that is copied into a scene.
struct Template {
    SceneObject* root = nullptr;
    std::string name;  ///< template file name, or empty for a copy of a scene object
    explicit operator bool() const { return root != nullptr; }
};

// [SECTION] Type descriptions

/// One authored field: reads and writes it as JSON and copies it between two objects.
struct FieldInfo {
    std::string name;
    std::function<json(const void* self)> write;
    std::function<void(void* self, const json& value, RefResolver& refs)> read;
    std::function<void(void* dst, const void* src, const CloneMap& map)> copy;
};

/// One named operation, callable with JSON arguments (delayed calls, UI bindings, the console).
struct OpInfo {
    std::string name;
    size_t arity = 0;
    /// Calls the operation on `self` (a component) with JSON arguments; returns its result.
    std::function<json(Component* self, const std::vector<json>& args, RefResolver& refs)> call;
};

/// What reflection knows of a type: its fields, its operations and how to create one.
struct TypeInfo {
    enum class Kind { Component, Record, Static };
    std::string name;
    Kind kind = Kind::Component;
    const TypeInfo* base = nullptr;
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::function<bool(const Component*)> isInstance;
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    /// Checks the authored values as a whole once a file is built (Reflect<T>::check); may be empty.
    std::function<void(const Component&)> check;
    /// The per-frame hooks (bits of FrameHook) the type or one of its bases overrides.
    unsigned frameHooks = kAllFrameHooks;

    const FieldInfo* findField(std::string_view n) const;
    const OpInfo* findOp(std::string_view n) const;
    /// Visits own and inherited fields, base fields first (a template, so a clone's per-component
    /// walk wraps nothing in a std::function).
    template <class F>
    void forEachField(F&& fn) const {
        if (base) base->forEachField(fn);
        for (const FieldInfo& f : fields) fn(f);
    }
    bool isA(const TypeInfo& other) const;
};

// [SECTION] Registry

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

}  // namespace eng

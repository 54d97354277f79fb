/*
 * Looks up types, fields and operations by name and turns references into objects, reporting
 * failures as ReflectError. Member searches climb the base chain from the most derived type, and
 * the registry keeps static classes in a map apart from components and records.
 */
#include "platform/core/type_registry.h"

#include "platform/core/scene_object.h"
#include "platform/core/template_library.h"

namespace eng {

Component* RefResolver::component(const std::string& ref, const TypeInfo& type) {
    SceneObject* o = object(ref);
    Component* c = o ? o->get(type) : nullptr;
    // A null object and an object lacking the component both end here.
    if (!c) throw ReflectError("'" + ref + "' has no " + type.name);
    return c;
}

SceneObject* RefResolver::templateRoot(const std::string& ref) {
    if (ref.rfind("template:", 0) != 0) return object(ref);
    if (!templates) throw ReflectError("no template allowed here: '" + ref + "'");
    std::string err;
    // The prefix "template:" is 9 characters long, so "template:Tree" looks up "Tree".
    SceneObject* root = templates->get(ref.substr(9), err);
    if (!root) throw ReflectError(err);
    return root;
}

// map() uses a binary search by original pointer, so pairs added after this call need another
// sort.
void CloneMap::sort() {
    std::sort(objects.begin(), objects.end());
    std::sort(components.begin(), components.end());
}

// The derived type is searched first, so its field hides a base field of the same name.
const FieldInfo* TypeInfo::findField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OpInfo* TypeInfo::findOp(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const OpInfo& o : t->ops)
            if (o.name == n) return &o;
    return nullptr;
}

bool TypeInfo::isA(const TypeInfo& other) const {
    // Types are compared by address, so a copy of a TypeInfo would not match.
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

Registry& Registry::get() {
    // Built at first use, so registration during static initialisation works in whatever order it
    // runs.
    static Registry r;
    return r;
}

// Stores the address, so the TypeInfo must outlive its entry; adding the same name again replaces
// the earlier one.
void Registry::add(const TypeInfo& type) {
    (type.kind == TypeInfo::Kind::Static ? statics_ : types_)[type.name] = &type;
}

const TypeInfo* Registry::find(std::string_view name) const {
    auto it = types_.find(std::string(name));
    return it == types_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::findStatic(std::string_view name) const {
    auto it = statics_.find(std::string(name));
    return it == statics_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : types_) out.push_back(t);
    for (auto& [n, t] : statics_) out.push_back(t);
    return out;
}

}  // namespace eng

/*
 * Copies an object tree in two passes. The first walks the source depth first, building objects
 * and components and recording each source with its copy; the second copies the reflected fields
 * with that finished record at hand. The result owns its objects in one flat list, with the copied
 * root named separately.
 */
#include "platform/core/built_tree.h"

#include <utility>

#include "platform/core/reflect.h"

namespace eng {

namespace {

/// Objects in the tree under `root` (itself included) that a copy takes.
size_t liveObjects(const SceneObject& root) {
    size_t n = 1;
    // A destroyed child drops its whole subtree, by the same test as in copy, so the count matches
    // the objects made.
    for (const Transform* ch : root.transform.children())
        if (!ch->object().destroyed()) n += liveObjects(ch->object());
    return n;
}

/// Copies objects first and fields after, so references into the tree map to the copies.
struct Cloner {
    BuiltTree out;
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;

    SceneObject* copy(const SceneObject& src, Transform* parent) {
        out.objects.push_back(std::make_unique<SceneObject>(src.name));
        // This pointer outlives any growth of the list, since the object itself sits on the heap.
        SceneObject* o = out.objects.back().get();
        map.objects.emplace_back(&src, o);
        o->tag = src.tag;
        o->layer = src.layer;
        o->setActive(src.activeSelf());
        o->transform.setLocalPosition(src.transform.localPosition());
        o->transform.setLocalRotation(src.transform.localRotation());
        o->transform.setLocalScale(src.transform.localScale());
        for (auto& c : src.components()) {
            if (c->destroyed() || !c->typeInfo().create) continue;
            Component* d = o->addComponent(c->typeInfo());
            d->setEnabled(c->enabled());
            map.components.emplace_back(c.get(), d);
            pairs.emplace_back(c.get(), d);
        }
        if (parent) o->transform.setParent(parent, false);
        for (Transform* ch : src.transform.children())
            if (!ch->object().destroyed()) copy(ch->object(), &o->transform);
        return o;
    }

    void copyFields() {
        // Runs only once the map is complete: a field may refer to an object copied later than its
        // own.
        map.sort();
        for (auto& [src, dst] : pairs) src->typeInfo().forEachField([&](const FieldInfo& f) { f.copy(dst, src, map); });
    }
};

}  // namespace

BuiltTree cloneTree(const SceneObject& original) {
    Cloner c;
    const size_t n = liveObjects(original);
    c.out.objects.reserve(n);
    c.map.objects.reserve(n);
    // Two components per object is only a guess for reserving; more just make the vectors grow.
    c.map.components.reserve(2 * n);
    c.pairs.reserve(2 * n);
    c.out.roots.push_back(c.copy(original, nullptr));
    c.copyFields();
    return std::move(c.out);
}

}  // namespace eng

#include "platform/core/built_tree.h"

#include <functional>
#include <utility>

#include "platform/core/reflect.h"

namespace eng {

BuiltTree cloneTree(const SceneObject& original) {
    BuiltTree out;
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    std::function<SceneObject*(const SceneObject&, Transform*)> copy = [&](const SceneObject& src, Transform* parent) {
        out.objects.push_back(std::make_unique<SceneObject>(src.name));
        SceneObject* o = out.objects.back().get();
        map.objects[&src] = o;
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
            map.components[c.get()] = d;
            pairs.emplace_back(c.get(), d);
        }
        if (parent) o->transform.setParent(parent, false);
        for (Transform* ch : src.transform.children())
            if (!ch->object().destroyed()) copy(ch->object(), &o->transform);
        return o;
    };
    out.roots.push_back(copy(original, nullptr));
    for (auto& [src, dst] : pairs) src->typeInfo().forEachField([&](const FieldInfo& f) { f.copy(dst, src, map); });
    return out;
}

}  // namespace eng

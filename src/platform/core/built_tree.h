// Object trees outside any scene: what loading a file or copying an object builds, before a scene
// adopts it (Scene::adopt). No hook has run on them.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/scene_object.h"

namespace eng {

/// Object trees built outside any scene, not yet in one (so no hook has run).
struct BuiltTree {
    std::vector<std::unique_ptr<SceneObject>> objects;  // all objects, roots included
    std::vector<SceneObject*> roots;
};

/// Copies an object tree (reflected fields only; references inside the tree are remapped): the
/// copy that Engine::instantiate puts into a scene and that a template instance starts from.
BuiltTree cloneTree(const SceneObject& original);

}  // namespace eng

// RenderWorld: the per-scene lists of live cameras, lights and renderables that the renderer
// walks each frame. Components add and remove themselves in onEnable / onDisable.
#pragma once

#include <vector>

#include "platform/core/scene.h"

namespace eng {

class Camera;
class Light;
class Renderable;

struct RenderWorld : SceneService {
    explicit RenderWorld(Scene&) {}

    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<Renderable*> renderables;

    template <class T>
    static void add(std::vector<T*>& list, T* item) {
        list.push_back(item);
    }
    template <class T>
    static void remove(std::vector<T*>& list, T* item) {
        std::erase(list, item);
    }
};

}  // namespace eng

/*
 * Sets the per-layer drawing distances of the camera on the same object, once, on the first frame;
 * without a camera it logs a warning and changes nothing.
 */
#include "level/layer_culling_script.h"

#include <vector>

#include "platform/core/log.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"

void LayerCullingScript::reflect(eng::Reflect<LayerCullingScript>&) {}
TRACTOR_REGISTER(LayerCullingScript);

void LayerCullingScript::onFirstFrame() {
    eng::Camera* camera = object().get<eng::Camera>();
    if (!camera) {
        eng::logWarning("LayerCullingScript on '" + object().path() + "' has no camera on its object");
        return;
    }
    // One entry for each of 32 layers, which keeps indices 9 and 14 in range.
    std::vector<float> distances(32, 0.0f);  // 0: the layer is drawn up to the far plane
    distances[kNearLayer] = kNearDistance;
    distances[kMiddleLayer] = kMiddleDistance;
    camera->layerCullDistances = distances;
}

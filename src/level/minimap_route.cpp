/*
 * Rebuilds the line's points from scratch after each frame: first the map target's position, then
 * the checkpoint targets found by walking the chain from the controller's current one. Nothing is
 * kept between frames, so a change of target shows at once.
 */
#include "level/minimap_route.h"

#include "level/check_point.h"
#include "level/check_point_controller.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/ui/polyline.h"
#include "platform/vehicle/minimap.h"
#include "state/m_constants.h"

void MinimapRoute::reflect(eng::Reflect<MinimapRoute>& r) {
    r.field("line", &MinimapRoute::line).field("gatesAhead", &MinimapRoute::gatesAhead);
}
TRACTOR_REGISTER(MinimapRoute);

void MinimapRoute::afterFrame() {
    if (!line) return;
    // Emptied before the early return below, so that an old route disappears when the target is
    // gone or the game is over.
    line->points.clear();
    const eng::Minimap* map = object().get<eng::Minimap>();
    const CheckPointController* c = CheckPointController::instance;
    const eng::SceneObject* target = c ? c->targetCheckPoint : nullptr;
    if (!map || !map->target || !target || MConstants::isGameOver) return;
    line->points.push_back(map->mapPoint(map->target->transform.position()));
    // With gatesAhead at 3 the line has at most four points, the vehicle's included.
    for (int n = 0; target && n < gatesAhead; ++n) {
        line->points.push_back(map->mapPoint(target->transform.position()));
        // The next gate is the checkpoint the target belongs to; its nextPoint leads on.
        const eng::Transform* gate = target->transform.parent();
        const CheckPoint* cp = gate ? gate->object().get<CheckPoint>() : nullptr;
        // The gate's point is already added by now, so the line ends on the finish and not one
        // gate short of it.
        if (!cp || cp->isFinishPoint || !cp->nextPoint) break;
        const CheckPoint* next = cp->nextPoint->get<CheckPoint>();
        target = next ? next->target : nullptr;
    }
}

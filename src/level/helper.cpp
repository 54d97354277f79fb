#include "level/helper.h"

#include "level/check_point_controller.h"
#include "level/level_outcome.h"
#include "platform/core/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/render/mesh_renderer.h"
#include "state/m_constants.h"

void Helper::reflect(eng::Reflect<Helper>& r) {
    r.field("Target", &Helper::Target)
        .field("DistanceToHide", &Helper::DistanceToHide)
        .field("Started", &Helper::Started);
}
TRACTOR_REGISTER(Helper);

std::vector<Helper*>& Helper::created() {
    // Every arrow made so far, switched off or not: the ones to bring back.
    static std::vector<Helper*> list;
    return list;
}

void Helper::onCreate() { created().push_back(this); }

void Helper::onDestroy() { std::erase(created(), this); }

void Helper::showAll() {
    for (Helper* h : created()) h->object().setActive(true);
}

void Helper::onFrame() {
    CheckPointController* controller = CheckPointController::instance;
    if (!controller) return;
    // Nothing is left to find once the finish is reached (the way on leads to the celebration
    // point) or the level is over; the rest of this frame still runs.
    if (MConstants::isGameOver || LevelOutcome::finishReached()) object().setActive(false);
    Target = controller->targetCheckPoint;
    transform().setEulerAngles(eng::vec3(0.0f, transform().eulerAngles().y, 0.0f));
    // Nothing to point at (free drive): the arrow's look stays out of sight.
    for (eng::Transform* child : transform().children())
        if (child->object().activeSelf() != (Target != nullptr)) child->object().setActive(Target != nullptr);
    if (!Target) return;
    const eng::vec3 aim = Target->transform.position();
    if (glm::distance(transform().position(), aim) <= DistanceToHide) {
        for (eng::Transform* child : transform().children())
            if (auto* mesh = child->object().getInChildren<eng::MeshRenderer>()) {
                mesh->setEnabled(false);
                break;
            }
    } else {
        transform().lookAt(aim);
    }
}

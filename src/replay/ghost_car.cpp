/*
 * Drives a see-through copy of a vehicle along the level's best run and shows the time gap at
 * checkpoints. spawn() loads the run, builds the vehicle and trolley copies and the read-out, then
 * places them at the first pose. From START each physics step moves them one recorded pose
 * further, with no simulation of their own. passed() compares the newest mark of DriveRecorder
 * with the ghost's mark for the same checkpoint, so it needs the recorder to be recording.
 */
#include "replay/ghost_car.h"

#include <cmath>
#include <cstdio>

#include "level/check_point.h"
#include "level/vehicle_scene_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/settings.h"
#include "platform/core/template_library.h"
#include "platform/core/time.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"
#include "platform/vehicle/trailer.h"
#include "platform/vehicle/vehicle_controller.h"
#include "replay/drive_recorder.h"
#include "replay/replay_store.h"
#include "state/m_constants.h"

namespace replay {

void GhostCar::reflect(eng::Reflect<GhostCar>& r) {
    r.field("trolley", &GhostCar::trolley)
        .field("gapPanel", &GhostCar::gapPanel)
        .field("gapLabel", &GhostCar::gapLabel);
}
TRACTOR_REGISTER(GhostCar);

namespace {

const eng::Color kAhead{0.30f, 0.85f, 0.45f, 1.0f};
const eng::Color kBehind{0.95f, 0.35f, 0.35f, 1.0f};

/// A surface of the ghost: the part's own colour washed towards pale blue, seen through.
eng::Material ghostly(const eng::Material& m) {
    eng::Material g = m;
    g.shader = eng::ShaderKind::Transparent;
    // Keeps 40% of the part's colour: white (1, 1, 1) becomes (0.73, 0.91, 1.0).
    const glm::vec3 c = glm::mix(glm::vec3(m.color.r, m.color.g, m.color.b), glm::vec3(0.55f, 0.85f, 1.0f), 0.6f);
    g.color = {c.r, c.g, c.b, 0.5f};
    g.emission = {0.12f, 0.2f, 0.28f, 1.0f};
    return g;
}

/// Copies the looks of `from`'s tree under `parent` (its transforms and mesh renderers, nothing
/// else), leaving out the tree of `skip`.
void mirror(const eng::SceneObject& from, eng::Scene& scene, eng::SceneObject* parent, const eng::SceneObject* skip,
            eng::SceneObject*& out) {
    eng::SceneObject* o = scene.createObject(from.name, parent);
    out = o;
    // A root gets no position here, because place() sets it from the recorded poses; its scale is
    // copied all the same.
    if (parent) {
        o->transform.setLocalPosition(from.transform.localPosition());
        o->transform.setLocalRotation(from.transform.localRotation());
    }
    o->transform.setLocalScale(from.transform.localScale());
    if (const auto* mr = from.get<eng::MeshRenderer>()) {
        auto* g = o->add<eng::MeshRenderer>();
        g->mesh = mr->mesh;
        g->material = ghostly(mr->material);
        g->castShadows = false;
        g->receiveShadows = false;
    }
    for (const eng::Transform* ch : from.transform.children()) {
        // Parts that are switched off stay out of the copy. The test covers children only, so a
        // root that is itself inactive is still mirrored.
        if (&ch->object() == skip || !ch->object().activeSelf()) continue;
        eng::SceneObject* child = nullptr;
        mirror(ch->object(), scene, o, skip, child);
    }
}

}  // namespace

// The default of 1 shows the ghost until the player has chosen otherwise.
bool GhostCar::shown() { return eng::settings().getInt(kSettingKey, 1) != 0; }

void GhostCar::show(bool on) {
    eng::settings().setInt(kSettingKey, on ? 1 : 0);
    eng::settings().save();
}

std::string GhostCar::gapText(double seconds) {
    // Rounded before the sign is chosen, so -0.04 prints as "+0.0 s" and not "-0.0 s"; -1.26
    // prints as "-1.3 s".
    const double tenths = std::round(seconds * 10.0) / 10.0;
    char text[32];
    std::snprintf(text, sizeof text, "%s%.1f s", tenths < 0.0 ? "-" : "+", std::abs(tenths));
    return text;
}

GhostCar* GhostCar::spawn(MConstants::GAME_MODES mode, int level) {
    eng::Scene* scene = eng::engine().activeScene();
    const VehicleSceneManager* vsm = VehicleSceneManager::instance;
    if (!shown() || eng::engine().tape.playing() || !scene || !vsm) return nullptr;
    std::optional<Recording> best = loadBestRun(mode, level);
    if (!best || best->poses.empty()) return nullptr;
    // Vehicles are numbered from 1: vehicle 3 is entry 2, and a 0 gives -1 and is refused below.
    const int index = best->vehicle - 1;
    if (index < 0 || index >= static_cast<int>(vsm->selectableVehicles.size()) || !vsm->selectableVehicles[index])
        return nullptr;
    const eng::SceneObject& look = vsm->selectableVehicles[index]->object();
    const eng::Trailer* trailer = look.getInChildren<eng::Trailer>(true);

    eng::SceneObject* root = nullptr;
    // The trailer is left out here and copied as an object of its own, since its recorded poses
    // are set independently of the vehicle's.
    mirror(look, *scene, nullptr, trailer ? &trailer->object() : nullptr, root);
    root->name = "Ghost";
    GhostCar* ghost = root->add<GhostCar>();
    if (trailer) {
        mirror(trailer->object(), *scene, nullptr, nullptr, ghost->trolley);
        ghost->trolley->name = "GhostTrolley";
    }
    std::string error;
    // The read-out is optional: without the template the ghost still drives, and the later code
    // checks both pointers.
    if (eng::SceneObject* tpl = eng::engine().templates().get("GhostGap", error)) {
        ghost->gapPanel = eng::engine().instantiate(*tpl);
        std::vector<eng::Text*> texts;
        ghost->gapPanel->getAllInChildren<eng::Text>(texts, true);
        for (eng::Text* t : texts)
            if (t->object().name == "Gap") ghost->gapLabel = t;
        ghost->gapPanel->setActive(false);
    } else {
        eng::logWarning("Ghost: no gap read-out (" + error + ")");
    }
    // The run must be in place before place(0), which does nothing while there are no poses.
    ghost->run = std::move(*best);
    ghost->place(0);
    return ghost;
}

void GhostCar::onEnable() {
    passed_ = CheckPoint::passed.subscribe([this](CheckPoint& c) { passed(c); });
}

void GhostCar::onDisable() { passed_.reset(); }

void GhostCar::onDestroy() {
    // The trolley copy has no parent, so it would not go away along with the ghost's own object.
    if (trolley) eng::destroy(trolley);
    if (gapPanel) eng::destroy(gapPanel);
}

void GhostCar::place(size_t index) {
    if (run.poses.empty()) return;
    // Past the end of the run the ghost rests at its last pose: with 100 poses, index 120 shows
    // pose 99.
    shown_ = std::min(index, run.poses.size() - 1);
    const VehiclePose& p = run.poses[shown_];
    transform().setPositionAndRotation(p.vehicle.position(), p.vehicle.rotation());
    if (!trolley) return;
    // The trolley is hidden for poses recorded without one.
    trolley->setActive(p.trolley.has_value());
    if (p.trolley) trolley->transform.setPositionAndRotation(p.trolley->position(), p.trolley->rotation());
}

void GhostCar::onPhysicsStep() {
    // Stays set once START was seen, so the ghost keeps going whatever the flag does later.
    if (!started_ && MConstants::isGameStarted) started_ = true;
    if (!started_) {
        place(0);
        return;
    }
    // After this step the player has driven steps_ + 1 steps since START; so had the ghost.
    place(++steps_);
}

void GhostCar::passed(CheckPoint& checkpoint) {
    const DriveRecorder* recorder = DriveRecorder::instance;
    const Recording* live = recorder ? recorder->inProgress() : nullptr;
    // Both components listen to the same signal. If the recorder has not added its mark for this
    // pass yet, the last mark names another checkpoint or none, and no gap is shown.
    if (!live || live->marks.empty() || live->marks.back().checkpoint != checkpoint.object().path()) return;
    const Mark& now = live->marks.back();
    // The ghost's pass of the same checkpoint, counting passes of it (a pick-up point stays).
    int nth = 0;
    for (const Mark& m : live->marks) nth += m.checkpoint == now.checkpoint ? 1 : 0;
    for (const Mark& m : run.marks) {
        // On the player's third pass nth starts at 3, so two matching marks are skipped and the
        // third is used. If the ghost passed fewer times, the loop runs out and the read-out stays
        // as it was.
        if (m.checkpoint != now.checkpoint || --nth > 0) continue;
        // Positive means the player is later: step 620 against 600 at 0.02 s a step gives 0.4,
        // shown as "+0.4 s" in the behind colour. An exact tie takes the ahead colour.
        lastGap_ = (static_cast<double>(now.step) - static_cast<double>(m.step)) * eng::engine().fixedDeltaTime;
        if (gapLabel) {
            gapLabel->text = gapText(lastGap_);
            gapLabel->color = lastGap_ > 0.0 ? kBehind : kAhead;
        }
        if (gapPanel) gapPanel->setActive(true);
        // Another checkpoint passed while the panel is up moves the hiding time on.
        gapUntil_ = eng::Time::time() + kGapSeconds;
        return;
    }
}

void GhostCar::onFrame() {
    // A negative time means that no hiding is due, so the panel is switched off once and not on
    // every later frame.
    if (gapPanel && gapUntil_ >= 0.0 && eng::Time::time() >= gapUntil_) {
        gapPanel->setActive(false);
        gapUntil_ = -1.0;
    }
}

}  // namespace replay

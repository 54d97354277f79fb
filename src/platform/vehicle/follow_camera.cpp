/*
 * Turns a vehicle's pose and velocity into a camera pose in two passes: onFrame reads the view key
 * and the orbit drag into members, then afterFrame has place() work out an eye and an aim point
 * from them. Enabling the camera, a new target, a view change or the end of watching clears
 * snapped_, and the next afterFrame with an active target then jumps instead of gliding. Two lists
 * shared by the cameras, one of enabled and one of existing ones, let the static calls reach them.
 */
#include "platform/vehicle/follow_camera.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/ui_system.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/wheel_raycaster.h"

namespace eng {

Signal<CameraView> FollowCamera::onViewChanged;

namespace {

std::vector<FollowCamera*>& liveCameras() {
    static std::vector<FollowCamera*> list;
    return list;
}

std::vector<FollowCamera*>& allCameras() {  // live or not, until destroyed
    static std::vector<FollowCamera*> list;
    return list;
}

/// Share of the way to close in `dt` at `rate` per second (frame-rate independent smoothing).
float approach(float rate, float dt) { return 1.0f - std::exp(-rate * dt); }

// Degrees from +z towards +x, so +x is 90; headingDir is the inverse for level directions.
float headingOf(vec3 forward) { return glm::degrees(std::atan2(forward.x, forward.z)); }

// Brings an angle into -180 up to but not including 180: 350 gives -10. fmod keeps the sign of its
// input, hence the added turn for negative results.
float wrap180(float deg) {
    deg = std::fmod(deg + 180.0f, 360.0f);
    if (deg < 0.0f) deg += 360.0f;
    return deg - 180.0f;
}

vec3 headingDir(float deg) { return {std::sin(glm::radians(deg)), 0.0f, std::cos(glm::radians(deg))}; }

/// Shake noise of its own, so a shaking camera leaves the game's random sequence alone.
float shakeNoise() {
    static std::minstd_rand rng(12345);
    return std::uniform_real_distribution<float>(-1.0f, 1.0f)(rng);
}

constexpr float kClearance = 0.4f;      // metres the camera keeps off terrain and props
constexpr float kWatchDistance = 6.0f;  // metres the camera keeps from a watched point
constexpr float kWatchHeight = 3.0f;    // metres above it

}  // namespace

void FollowCamera::reflect(Reflect<FollowCamera>& r) {
    r.field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("height", &FollowCamera::height)
        .field("lookAhead", &FollowCamera::lookAhead)
        .field("lookHeight", &FollowCamera::lookHeight)
        .field("positionDamping", &FollowCamera::positionDamping)
        .field("rotationDamping", &FollowCamera::rotationDamping)
        .field("orbitDistance", &FollowCamera::orbitDistance)
        .field("orbitSpeed", &FollowCamera::orbitSpeed)
        .field("orbitAutoSpeed", &FollowCamera::orbitAutoSpeed);
    r.op("SwitchView", &FollowCamera::SwitchView);
}
TRACTOR_REGISTER(FollowCamera);

// Prefers an enabled camera in the active scene, else the one enabled first; null when none is
// enabled.
FollowCamera* FollowCamera::find() {
    const auto& cams = liveCameras();
    for (FollowCamera* c : cams)
        if (c->object().scene() == engine().activeScene()) return c;
    return cams.empty() ? nullptr : cams.front();
}

void FollowCamera::onCreate() { allCameras().push_back(this); }

void FollowCamera::onDestroy() { std::erase(allCameras(), this); }

// Goes through disabled cameras too, since one could be enabled later and would still hold the
// pointer.
void FollowCamera::forgetTarget(const VehicleController* vehicle) {
    for (FollowCamera* c : allCameras())
        if (c->target == vehicle) c->target = nullptr;
}

void FollowCamera::onEnable() {
    liveCameras().push_back(this);
    snapped_ = false;
}

void FollowCamera::onDisable() { std::erase(liveCameras(), this); }

void FollowCamera::setTarget(VehicleController* vehicle) {
    target = vehicle;
    snapped_ = false;
}

Transform* FollowCamera::currentTarget() const { return target ? &target->transform() : nullptr; }

// Does not test viewLocked or whether the view changes, so setting the same view again still snaps
// and notifies. view_ is set first, so listeners that ask for the view get the new one.
void FollowCamera::setView(CameraView v) {
    view_ = v;
    snapped_ = false;
    // Copies: a listener may add or remove listeners.
    const std::vector<HoodListener> listeners = hoodListeners_;
    for (const HoodListener& l : listeners) {
        const auto& fn = v == CameraView::Hood ? l.show : l.hide;
        if (fn) fn();
    }
    onViewChanged.invoke(v);
}

void FollowCamera::SwitchView() {
    if (viewLocked) return;
    switch (view_) {
        case CameraView::Follow:
            setView(CameraView::Orbit);
            break;
        case CameraView::Orbit:
            setView(CameraView::Hood);
            break;
        case CameraView::Hood:
            setView(CameraView::Follow);
            break;
    }
}

void FollowCamera::watch(vec3 point) {
    watched_ = point;
    watching_ = true;
}

void FollowCamera::stopWatching() {
    // Without this return, a call while nothing is watched would make a gliding camera jump.
    if (!watching_) return;
    watching_ = false;
    snapped_ = false;  // back behind the vehicle at once
}

// Takes the stronger of the old and new shake, so repeated hits do not add up.
void FollowCamera::shake(float metres) { shake_ = std::max(shake_, metres); }

void FollowCamera::addHoodListener(const void* owner, std::function<void()> show, std::function<void()> hide) {
    removeHoodListener(owner);
    hoodListeners_.push_back({owner, std::move(show), std::move(hide)});
}

void FollowCamera::removeHoodListener(const void* owner) {
    std::erase_if(hoodListeners_, [owner](const HoodListener& l) { return l.owner == owner; });
}

void FollowCamera::removeHoodListenerEverywhere(const void* owner) {
    for (FollowCamera* c : allCameras()) c->removeHoodListener(owner);
}

void FollowCamera::onFrame() {
    Input& in = engine().input;
    if (in.keyDown(Key::C)) SwitchView();
    if (view_ != CameraView::Orbit) return;
    // Orbit: a drag that did not start on the UI turns the view.
    dragging_ = false;
    for (const Touch& t : in.touches()) {
        // The first touch that passes turns the view, and the rest are ignored. At 0.3 degrees per
        // pixel, a 100 pixel drag turns it 30 degrees.
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Ended || ui().isPointerOverUI(t.id)) continue;
        orbitYaw_ += t.delta.x * orbitSpeed;
        orbitPitch_ = std::clamp(orbitPitch_ + t.delta.y * orbitSpeed, 5.0f, 70.0f);
        dragging_ = true;
        break;
    }
}

void FollowCamera::afterFrame() {
    if (!target || !target->isActiveAndEnabled()) return;
    if (!snapped_) snap();
    place(Time::deltaTime());
}

void FollowCamera::snap() {
    const Transform& t = target->transform();
    chaseHeading_ = headingOf(t.forward());
    // Orbit yaw points from the vehicle to the camera, so half a turn from the heading starts the
    // orbit behind it.
    orbitYaw_ = chaseHeading_ + 180.0f;
    snapped_ = true;
    place(-1.0f);
}

// A negative dt asks for a jump. It is then clamped to 0, so the jump itself neither advances the
// orbit nor fades the shake.
void FollowCamera::place(float dt) {
    const Transform& t = target->transform();
    const vec3 pos = t.position();
    vec3 velocity(0.0f);
    if (const Rigidbody* rb = target->body()) velocity = rb->velocity();
    Transform& cam = transform();
    const bool jump = dt < 0.0f;
    dt = std::max(dt, 0.0f);

    vec3 eye, aim;
    if (watching_) {
        // From the side the camera is on, a little above and a few metres off the point.
        vec3 away = cam.position() - watched_;
        away.y = 0.0f;
        const float len = glm::length(away);
        // Directly above or below the point there is no side to keep, and dividing by len would
        // fail, so the camera backs off against the chase heading.
        away = len > 0.1f ? away / len : -headingDir(chaseHeading_);
        const vec3 wanted = watched_ + away * kWatchDistance + vec3(0.0f, kWatchHeight, 0.0f);
        eye = cam.position() + (wanted - cam.position()) * approach(positionDamping, dt);
        aim = watched_;
        cam.setPosition(eye);
        if (glm::length(aim - eye) > 1e-3f) cam.setRotation(lookRotation(aim - eye));
        return;
    }
    switch (view_) {
        case CameraView::Follow: {
            const float heading = headingOf(t.forward());
            chaseHeading_ =
                jump ? heading : chaseHeading_ + wrap180(heading - chaseHeading_) * approach(rotationDamping, dt);
            const vec3 wanted = pos - headingDir(chaseHeading_) * distance + vec3(0.0f, height, 0.0f);
            eye = jump ? wanted : cam.position() + (wanted - cam.position()) * approach(positionDamping, dt);
            // At 20 m/s and a lookAhead of 0.6 the aim point lies 12 m along the direction of
            // travel.
            aim = pos + vec3(0.0f, lookHeight, 0.0f) + velocity * lookAhead;
            break;
        }
        case CameraView::Orbit: {
            if (!dragging_) orbitYaw_ += orbitAutoSpeed * dt;
            const float pitch = glm::radians(orbitPitch_);
            // A unit vector, so the eye stays orbitDistance from the aim: at 9 m and 20 degrees,
            // about 8.5 m out and 3.1 m up.
            const vec3 dir = headingDir(orbitYaw_) * std::cos(pitch) + vec3(0.0f, std::sin(pitch), 0.0f);
            aim = pos + vec3(0.0f, lookHeight, 0.0f);
            eye = aim + dir * orbitDistance;
            break;
        }
        case CameraView::Hood: {
            cam.setPositionAndRotation(t.transformPoint(target->hoodCameraOffset), t.rotation());
            // Fixed rigidly to the vehicle, pitch and roll included; returning here skips the
            // obstacle test and the shake.
            return;
        }
    }
    // Keep the camera out of the ground and props between it and the vehicle.
    if (Scene* s = target->object().scene())
        if (PhysicsWorld* world = s->findService<PhysicsWorld>()) {
            const vec3 from = pos + vec3(0.0f, lookHeight, 0.0f);
            vec3 hit, normal;
            if (groundRay(*world, from, eye, hit, normal, &t)) {
                const vec3 dir = eye - from;
                const float len = glm::length(dir);
                // Backs off along the ray and also out along the surface normal, because at a
                // grazing angle backing off alone would leave the eye almost on the surface.
                if (len > 1e-3f) eye = hit - dir / len * kClearance + normal * kClearance;
            }
        }
    if (shake_ > 0.001f) {
        // Added after the obstacle test and to the eye only, so the view also swings about the aim
        // point. After half a second about 5% is left (exp(-3)); below a millimetre it ends.
        eye += vec3(shakeNoise(), shakeNoise(), shakeNoise()) * shake_;
        shake_ *= std::exp(-6.0f * dt);
    } else {
        shake_ = 0.0f;
    }
    cam.setPosition(eye);
    // With eye and aim together there is no direction to look in, so the last rotation stays.
    if (glm::length(aim - eye) > 1e-3f) cam.setRotation(lookRotation(aim - eye));
}

}  // namespace eng

/*
 * Keeps AI cars on the roads around the player and switches the traffic lights. After init has
 * cleaned the settings, each physics step advances the light clock, and every 25th step makes one
 * pass over the cars: removeFar first, then addNear, which adds at most one car and can so refill
 * a place just freed. Both work on cars_, the drivers spawned here. While player_ is null nothing
 * runs, lights included, until init is called again.
 */
#include "platform/vehicle/traffic_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/vehicle/ai_driver.h"
#include "platform/vehicle/traffic_light.h"
#include "platform/vehicle/waypoint_route.h"

namespace eng {

namespace {

constexpr int kCheckSteps = 25;           // physics steps between two add/remove passes (0.5 s)
constexpr float kSpawnClearance = 15.0f;  // metres kept free around a new car
// About 78 degrees either side of the player's heading is "ahead". removeFar negates it, so a car
// nearly abeam is neither ahead nor behind.
constexpr float kAheadCos = 0.2f;         // cosine: how far to the side "ahead" reaches

}  // namespace

void TrafficSystem::reflect(Reflect<TrafficSystem>& r) {
    r.field("routes", &TrafficSystem::routes).field("spawnHeight", &TrafficSystem::spawnHeight);
}
TRACTOR_REGISTER(TrafficSystem);

void TrafficSystem::init(Transform* player, int vehicleCount, std::vector<Template> pool, float addDistance,
                         float removeDistance, float greenTime, float yellowTime) {
    std::erase_if(pool, [](const Template& t) { return !t.root; });
    if (!player) logWarning("TrafficSystem: no player to drive around; traffic stays off");
    if (pool.empty()) logWarning("TrafficSystem: the vehicle pool is empty; no cars are added");
    player_ = player;
    vehicleCount_ = std::max(0, vehicleCount);
    pool_ = std::move(pool);
    addDistance_ = std::max(0.0f, addDistance);
    // Keeps the removal limit at least 1 m outside the adding limit: an addDistance of 50 with a
    // removeDistance of 40 becomes 50 and 51.
    removeDistance_ = std::max(addDistance_ + 1.0f, removeDistance);
    // A green time above zero keeps the cycle length above zero, which the fmod calls in
    // cycleLights need.
    greenTime_ = std::max(0.1f, greenTime);
    yellowTime_ = std::max(0.0f, yellowTime);
    lightClock_ = 0.0;
    spawnCooldown_ = 0;
    if (routes.empty()) routes = findObjectsOfType<WaypointRoute>();
    std::erase(routes, nullptr);
    cycleLights();
}

void TrafficSystem::onDisable() {
    // The cars stay where they are; a later init starts from them.
    player_ = nullptr;
}

void TrafficSystem::onPhysicsStep() {
    if (!player_) return;
    lightClock_ += Time::deltaTime();
    cycleLights();
    if (--spawnCooldown_ > 0) return;
    spawnCooldown_ = kCheckSteps;
    removeFar();
    addNear();
}

void TrafficSystem::cycleLights() {
    // One cycle: group 0 green, group 0 yellow, group 1 green, group 1 yellow.
    const double half = greenTime_ + yellowTime_;
    // With 10 s green and 3 s yellow the cycle lasts 26 s: at 11.5 s group 0 is yellow, at 14 s
    // group 1 is 1 s into its green.
    const double t = std::fmod(lightClock_, 2.0 * half);
    const int activeGroup = t < half ? 0 : 1;
    const bool yellow = std::fmod(t, half) >= greenTime_;
    for (TrafficLight* light : TrafficLight::all()) {
        LightState s = LightState::Red;
        if (light->group == activeGroup) s = yellow ? LightState::Yellow : LightState::Green;
        if (light->state() != s) light->setState(s);
    }
}

// Past removeDistance_ a car goes whatever its direction; behind the player it goes as soon as it
// is past addDistance_.
void TrafficSystem::removeFar() {
    const vec3 p = player_->position();
    const vec3 fwd = player_->forward();
    std::erase_if(cars_, [&](AIDriver* car) {
        if (car->destroyed()) return true;  // removed by someone else
        const vec3 d = car->transform().position() - p;
        const float dist = glm::length(d);
        const bool behind = dist > 1e-3f && glm::dot(d / dist, fwd) < -kAheadCos;
        if (dist > removeDistance_ || (behind && dist > addDistance_)) {
            destroy(&car->object());
            return true;
        }
        return false;
    });
}

void TrafficSystem::addNear() {
    if (static_cast<int>(cars_.size()) >= vehicleCount_ || pool_.empty() || routes.empty()) return;
    const vec3 p = player_->position();
    const vec3 fwd = player_->forward();
    struct Spot {
        WaypointRoute* route;
        int index;
    };
    std::vector<Spot> spots;
    for (WaypointRoute* r : routes)
        for (int i = 0; i < r->count(); ++i) {
            const vec3 w = r->point(i);
            const vec3 d = w - p;
            const float dist = glm::length(d);
            // The outer limit stops a tenth short of removeDistance_ (90 m of 100), so a small
            // move of the player does not remove a car just added.
            if (dist < addDistance_ || dist > removeDistance_ * 0.9f || glm::dot(d / dist, fwd) < kAheadCos) continue;
            bool clear = true;
            for (const VehicleController* v : VehicleController::all())
                if (glm::distance(v->transform().position(), w) < kSpawnClearance) clear = false;
            if (clear) spots.push_back({r, i});
        }
    if (spots.empty()) return;
    const Spot s = spots[Random::range(0, static_cast<int>(spots.size()))];
    const Template& tpl = pool_[Random::range(0, static_cast<int>(pool_.size()))];
    const vec3 at = s.route->point(s.index);
    // A negative next means no waypoint follows. The car then keeps its own waypoint, dir becomes
    // zero and the rotation falls back to identity.
    const int next = s.route->next(s.index) >= 0 ? s.route->next(s.index) : s.index;
    vec3 dir = s.route->point(next) - at;
    dir.y = 0.0f;
    const quat q = glm::length(dir) > 1e-3f ? lookRotation(glm::normalize(dir)) : kIdentity;
    SceneObject* car = instantiate(*tpl.root, at + vec3(0.0f, spawnHeight, 0.0f), q);
    if (!car) return;
    AIDriver* driver = car->getInChildren<AIDriver>();
    if (!driver) {
        logWarning("TrafficSystem: template '" + tpl.name + "' has no AIDriver; removed");
        destroy(car);
        return;
    }
    driver->route = s.route;
    // The car already stands at s.index, so it heads for the waypoint after it.
    driver->currentWaypoint = next;
    cars_.push_back(driver);
}

}  // namespace eng

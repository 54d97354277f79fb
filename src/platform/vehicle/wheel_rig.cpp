/*
 * Runs a set of wheels as a Bullet raycast vehicle on an existing rigid body. The constructor
 * places each suspension so that the loaded wheel rests where its collider was authored. Steering,
 * drive and brake commands are stored per wheel and reach Bullet in update(), which casts the
 * rays, applies the forces and then has writeState() turn the results into ground hits, spin and
 * poses. Bullet's wheels, the raycaster's hits and wheels_ share one index, so their order must
 * stay the same. Bullet measures from the centre of mass and the scene from the object's origin,
 * hence the conversions with centerOfMass_.
 */
#include "platform/vehicle/wheel_rig.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/wheel_raycaster.h"

namespace eng {

namespace {

constexpr float kGravity = 9.81f;
// Bullet damps compression and relaxation separately; the wheel's one damper value is the
// relaxation, and compression gets 4/7 of it (2.0 against 3.5 kept a heavy tractor calm).
constexpr float kCompressionShare = 4.0f / 7.0f;
// Suspension force cap per wheel, in multiples of the whole body's weight (Bullet's default of
// 6 kN bottoms a 2.5 t tractor out).
constexpr float kForceCapWeights = 4.0f;
// Wheels whose centres lie this close along the body's length share an axle.
constexpr float kAxleTolerance = 0.3f;

btVector3 bt(vec3 v) { return {v.x, v.y, v.z}; }
vec3 glmv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

/// Share of the weight each wheel carries at rest: by the lever rule when the wheels (and the
/// extra support) form two axles, else equal shares.
std::vector<float> loadShares(const std::vector<vec3>& centres, std::optional<vec3> extra, vec3 com) {
    // Wheels join the first axle within tolerance of that axle's first wheel: z = 1.5, 1.4 and
    // -1.0 give axles 0, 0 and 1.
    std::vector<float> zs;  // axle positions along the body
    std::vector<int> axleOf(centres.size());
    for (size_t i = 0; i < centres.size(); ++i) {
        size_t a = 0;
        while (a < zs.size() && std::abs(zs[a] - centres[i].z) > kAxleTolerance) ++a;
        if (a == zs.size()) zs.push_back(centres[i].z);
        axleOf[i] = static_cast<int>(a);
    }
    // Counted before the extra support is added, since that support holds no wheels.
    const size_t wheelAxles = zs.size();
    if (extra) zs.push_back(extra->z);
    std::vector<float> shares(centres.size(), centres.empty() ? 0.0f : 1.0f / static_cast<float>(centres.size()));
    // With one axle, three or more, or two almost in line, the lever rule has no usable answer and
    // the equal shares stand.
    if (zs.size() != 2 || std::abs(zs[0] - zs[1]) < 0.1f) return shares;
    // Lever rule about the centre of mass: the share of support 0 is (z1 - com) / (z1 - z0).
    const float s0 = std::clamp((zs[1] - com.z) / (zs[1] - zs[0]), 0.05f, 0.95f);
    // Two wheels at z = -1, a hitch at z = 2 and the centre of mass at z = 0 give s0 = 2 / 3, so
    // each wheel carries 1/3 and the hitch the rest. The clamp above keeps both shares positive
    // when the centre of mass lies outside the supports.
    const float axleShare[2] = {s0, 1.0f - s0};
    std::vector<int> perAxle(wheelAxles, 0);
    for (int a : axleOf) ++perAxle[a];
    for (size_t i = 0; i < centres.size(); ++i)
        shares[i] = axleShare[axleOf[i]] / static_cast<float>(perAxle[axleOf[i]]);
    return shares;
}

}  // namespace

// Wheels without a collider are left out, so index i here may differ from the index in `wheels`;
// count() and wheel(i) describe what was kept.
WheelRig::WheelRig(PhysicsWorld& world, Rigidbody& rb, const std::vector<VehicleWheel>& wheels, float grip,
                   float rollInfluence, std::optional<vec3> extraSupport) {
    body_ = rb.btBody();
    centerOfMass_ = rb.centerOfMass();
    // Bullet keeps a plain pointer to the raycaster, so it must be made first and outlive the
    // vehicle.
    raycaster_ = std::make_unique<WheelRaycaster>(world, body_);
    btRaycastVehicle::btVehicleTuning tuning;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, body_, raycaster_.get());
    // Right is x, up is y and forward is z.
    vehicle_->setCoordinateSystem(0, 1, 2);

    const Transform& root = rb.transform();
    const quat rootRot = root.rotation();
    std::vector<vec3> centres;  // wheel centres at rest, in the body object's space
    for (const VehicleWheel& w : wheels) {
        if (!w.collider) {
            logWarning("vehicle '" + rb.object().path() + "': a wheel without a WheelCollider is skipped");
            continue;
        }
        const Transform& wt = w.collider->transform();
        centres.push_back(root.inverseTransformPoint(wt.transformPoint(w.collider->center)));
        Wheel wheel;
        wheel.setup = w;
        wheel.radius = std::max(0.05f, w.collider->radius);
        wheel.wheelInRoot = glm::inverse(rootRot) * wt.rotation();
        if (w.visual && w.visual->transform.parent()) {
            const Transform* parent = w.visual->transform.parent();
            // Taken once, so the visual's parent must keep its place relative to the body from
            // here on.
            wheel.parentFromRoot = glm::inverse(parent->localToWorld()) * root.localToWorld();
            wheel.parentFromRootRot = glm::inverse(parent->rotation()) * rootRot;
        }
        wheels_.push_back(wheel);
    }
    const std::vector<float> shares = loadShares(centres, extraSupport, centerOfMass_);
    const float mass = rb.mass();
    for (size_t i = 0; i < wheels_.size(); ++i) {
        const WheelCollider& c = *wheels_[i].setup.collider;
        const float rest = std::max(0.05f, c.suspensionDistance);
        const float stiffness = std::max(1.0f, c.spring);
        // Static sag: stiffness x compression x body mass carries this wheel's share of the weight.
        const float sag = std::min(shares[i] * kGravity / stiffness, rest * 0.8f);
        // The mounting point sits above the rest centre by the loaded suspension length. A share
        // of 0.25 and a stiffness of 35 sag 0.25 x 9.81 / 35 = 0.07 m; with a rest length of 0.3
        // the mount is 0.23 m up. The cap of 0.8 x rest keeps soft springs from placing it below
        // the wheel centre.
        const vec3 hard = centres[i] - centerOfMass_ + vec3(0.0f, rest - sag, 0.0f);
        btWheelInfo& info = vehicle_->addWheel(bt(hard), btVector3(0, -1, 0), btVector3(-1, 0, 0), rest,
                                               wheels_[i].radius, tuning, wheels_[i].setup.steer);
        info.m_suspensionStiffness = stiffness;
        info.m_wheelsDampingRelaxation = c.damper;
        info.m_wheelsDampingCompression = c.damper * kCompressionShare;
        // Bullet wants centimetres; a travel equal to the rest length lets the suspension close
        // fully.
        info.m_maxSuspensionTravelCm = rest * 100.0f;
        info.m_maxSuspensionForce = kForceCapWeights * mass * kGravity;
        info.m_frictionSlip = grip;
        info.m_rollInfluence = rollInfluence;
    }
    vehicle_->resetSuspension();
}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares.
WheelRig::~WheelRig() = default;

void WheelRig::setSteer(int i, float degrees) { wheels_[i].steer = degrees; }
void WheelRig::setDrive(int i, float newtons) { wheels_[i].drive = newtons; }
void WheelRig::setBrake(int i, float newtons) { wheels_[i].brake = std::max(0.0f, newtons); }

// Goes straight to Bullet's wheels, unlike steering, drive and brake, which wait for update().
void WheelRig::setGrip(float grip) {
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) vehicle_->getWheelInfo(i).m_frictionSlip = grip;
}

void WheelRig::setRollInfluence(float r) {
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) vehicle_->getWheelInfo(i).m_rollInfluence = r;
}

// Column 2 of the basis is the body's z axis in world space, so the result is negative in reverse.
float WheelRig::forwardSpeed() const {
    return body_->getLinearVelocity().dot(body_->getCenterOfMassTransform().getBasis().getColumn(2));
}

void WheelRig::update(float dt) {
    // The raycaster numbers wheels by the hits stored so far, so the old ones must go before
    // updateVehicle() casts again.
    raycaster_->clear();
    for (int i = 0; i < count(); ++i) {
        Wheel& w = wheels_[i];
        vehicle_->getWheelInfo(i).m_steering = glm::radians(w.steer);
        // Bullet ignores a wheel's brake while it has an engine force.
        vehicle_->applyEngineForce(w.drive, i);
        vehicle_->setBrake(w.drive != 0.0f ? 0.0f : w.brake * dt, i);  // the brake is an impulse per tick
    }
    vehicle_->updateVehicle(dt);
    grounded_ = 0;
    for (int i = 0; i < count(); ++i) writeState(i, dt);
}

// Needs the results of this tick's updateVehicle(): contact, suspension length and ray hits.
void WheelRig::writeState(int i, float dt) {
    Wheel& w = wheels_[i];
    const btWheelInfo& info = vehicle_->getWheelInfo(i);
    const btWheelInfo::RaycastInfo& ray = info.m_raycastInfo;
    WheelCollider& wc = *w.setup.collider;
    const btTransform& chassis = body_->getCenterOfMassTransform();
    const float steerRad = glm::radians(w.steer);
    // Positive steering turns +z towards +x: 30 degrees gives (0.5, 0, 0.87) before the body's
    // rotation.
    const btVector3 heading = chassis.getBasis() * btVector3(std::sin(steerRad), 0, std::cos(steerRad));

    if (ray.m_isInContact) {
        ++grounded_;
        const btVector3 n = ray.m_contactNormalWS;
        // The part of the heading along the normal is removed so that forward lies in the ground
        // plane.
        btVector3 fwd = heading - n * heading.dot(n);
        fwd = fwd.fuzzyZero() ? heading : fwd.normalized();
        const btVector3 side = n.cross(fwd);
        // Includes the body's rotation, so wheels on the outside of a turn move faster than the
        // inner ones.
        const btVector3 vel = body_->getVelocityInLocalPoint(ray.m_contactPointWS - body_->getCenterOfMassPosition());
        const float vf = vel.dot(fwd), vs = vel.dot(side);
        // Bullet stores the force before its cap, so the cap is applied again here.
        const float load = std::min(info.m_wheelsSuspensionForce, info.m_maxSuspensionForce);
        const float traction = std::max(1.0f, load * info.m_frictionSlip);
        // A load of 6000 N with grip 1.5 gives 9000 N of traction, so the wheel counts as locked
        // from 8100 N of brake. The floor of 1 N above keeps the later division valid.
        const bool locked = w.drive == 0.0f && w.brake >= 0.9f * traction;
        w.spinRate = locked ? 0.0f : vf / w.radius;

        WheelHit hit;
        hit.point = glmv(ray.m_contactPointWS);
        hit.normal = glmv(n);
        hit.forwardDir = glmv(fwd);
        hit.sidewaysDir = glmv(side);
        hit.force = load;
        const float skid = 1.0f - std::clamp(static_cast<float>(info.m_skidInfo), 0.0f, 1.0f);
        // Slip takes the sign of the drive: 9900 N against 9000 N of traction gives 0.1, plus what
        // Bullet reports as lost grip. A locked wheel slips against its motion and reaches full
        // slip at 2 m/s.
        if (w.drive != 0.0f)
            hit.forwardSlip =
                std::copysign(std::clamp(std::abs(w.drive) / traction - 1.0f + skid, 0.0f, 1.0f), w.drive);
        else if (locked)
            hit.forwardSlip = -std::copysign(std::clamp(std::abs(vf) * 0.5f, 0.0f, 1.0f), vf);
        // The floor of 1 m/s keeps sideways slip from jumping to its limit when the vehicle barely
        // moves: vs = 0.5 at vf = 0.2 gives 0.5, not 1.
        hit.sidewaysSlip = std::clamp(vs / std::max(std::abs(vf), 1.0f), -1.0f, 1.0f);
        const std::vector<const btCollisionObject*>& hits = raycaster_->hits();
        hit.collider = i < static_cast<int>(hits.size()) && hits[i] ? PhysicsWorld::colliderOf(hits[i]) : nullptr;
        wc.setGroundHit(hit);
    } else {
        // In the air a driven wheel spins up and a free one slowly runs down.
        if (w.drive != 0.0f)
            w.spinRate = std::clamp(w.spinRate + std::copysign(10.0f * dt, w.drive), -40.0f, 40.0f);
        else
            w.spinRate *= 0.99f;
        wc.clearGroundHit();
    }
    // fmod keeps the sign, so a wheel rolling backwards can end at -30, which the next line makes
    // 330.
    w.spin = std::fmod(w.spin + glm::degrees(w.spinRate * dt), 360.0f);
    if (w.spin < 0.0f) w.spin += 360.0f;

    // From rad/s to turns per minute: 20 rad/s is about 191.
    wc.setRpm(w.spinRate * 60.0f / (2.0f * glm::pi<float>()));
    wc.steerAngle = w.steer;
    // Force at the rim times radius: 4000 N on a 0.5 m wheel is 2000 Nm.
    wc.motorTorque = w.drive * w.radius;
    wc.brakeTorque = w.brake * w.radius;

    const vec3 centreCS =
        glmv(info.m_chassisConnectionPointCS) + vec3(0.0f, -1.0f, 0.0f) * static_cast<float>(ray.m_suspensionLength);
    const quat turn = fromEuler(w.spin, w.steer, 0.0f);
    const btQuaternion cr = chassis.getRotation();
    const quat chassisRot(cr.w(), cr.x(), cr.y(), cr.z());
    wc.setWorldPose(glmv(chassis * bt(centreCS)), chassisRot * w.wheelInRoot * turn);
    if (SceneObject* visual = w.setup.visual) {
        // Back from the centre of mass to the object's origin, the space parentFromRoot starts
        // from.
        const vec3 rootLocal = centreCS + centerOfMass_;
        visual->transform.setLocalPosition(vec3(w.parentFromRoot * vec4(rootLocal, 1.0f)));
        visual->transform.setLocalRotation(w.parentFromRootRot * w.wheelInRoot * turn);
    }
}

}  // namespace eng

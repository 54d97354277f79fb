/*
 * Couples a second rigid body to a towing vehicle and brakes its wheels in step with that vehicle.
 * attach builds the wheel rig, registers tick to run before each internal physics tick and, when
 * there is a towing body, closes the joint; detach undoes all of it. In between, tick reads the
 * vehicle's pedals and speed to choose one brake force for the wheels, and onPhysicsStep watches
 * for a reset of the transform. Hard contacts are passed on to the vehicle's own crash effects.
 */
#include "platform/vehicle/trailer.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/wheel_rig.h"

namespace eng {

namespace {

btVector3 bt(vec3 v) { return {v.x, v.y, v.z}; }

constexpr float kStandstill = 0.5f;  // m/s
constexpr float kHoldSpeed = 0.3f;   // m/s

}  // namespace

void Trailer::reflect(Reflect<Trailer>& r) {
    r.field("wheels", &Trailer::wheels)
        .field("hitchPoint", &Trailer::hitchPoint)
        .field("maxPitch", &Trailer::maxPitch)
        .field("maxYaw", &Trailer::maxYaw)
        .field("maxRoll", &Trailer::maxRoll)
        .field("brakeForce", &Trailer::brakeForce)
        .field("rollingResistance", &Trailer::rollingResistance)
        .field("grip", &Trailer::grip)
        .field("rollInfluence", &Trailer::rollInfluence);
}
TRACTOR_REGISTER(Trailer);

Trailer::Trailer() = default;
Trailer::~Trailer() = default;

Rigidbody* Trailer::body() const { return object().get<Rigidbody>(); }

void Trailer::onCreate() {
    restLocalPosition_ = transform().localPosition();
    // The search starts at the parent, so a VehicleController on the trailer's own object is not
    // taken as the towing vehicle.
    const Transform* parent = transform().parent();
    vehicle_ = parent ? parent->object().getInParent<VehicleController>() : nullptr;
}

void Trailer::onEnable() { attach(); }
void Trailer::onDisable() { detach(); }
void Trailer::onDestroy() { detach(); }

void Trailer::attach() {
    if (rig_) return;
    Rigidbody* mine = body();
    if (!mine) {
        logWarning("Trailer on '" + object().path() + "' needs a Rigidbody on the same object");
        return;
    }
    PhysicsWorld& world = PhysicsWorld::of(*this);
    Rigidbody* towing = vehicle_ ? vehicle_->body() : nullptr;
    std::optional<vec3> support;
    if (towing) support = hitchPoint;
    btRigidBody* b = mine->btBody();
    rig_ = std::make_unique<WheelRig>(world, *mine, wheels, grip, rollInfluence, support);
    preTick_ = world.addPreTick([this](float h) { tick(h); });
    seenVersion_ = transform().worldVersion();
    if (!towing) return;

    // Both frames sit on the hitch point with the trailer's axes, so the joint starts closed.
    btRigidBody* a = towing->btBody();
    // Bullet places a body at its centre of mass, so the anchor is given relative to that: a
    // hitchPoint z of 2 with the centre at z 0.5 gives 1.5. frameA is the same world pose seen
    // from the vehicle, which makes the pose at attach the zero of the angle limits.
    const btTransform frameB(btQuaternion::getIdentity(), bt(hitchPoint - mine->centerOfMass()));
    const btTransform frameA = a->getCenterOfMassTransform().inverse() * b->getCenterOfMassTransform() * frameB;
    // Yaw is the first axis of YXZ, never the middle one, so a deep jackknife stays well defined.
    hitch_ = std::make_unique<btGeneric6DofSpring2Constraint>(*a, *b, frameA, frameB, RO_YXZ);
    // Equal lower and upper limits lock an axis in this joint, so the anchors cannot slide apart
    // by design.
    hitch_->setLinearLowerLimit(btVector3(0, 0, 0));
    hitch_->setLinearUpperLimit(btVector3(0, 0, 0));
    const btVector3 limit(glm::radians(maxPitch), glm::radians(maxYaw), glm::radians(maxRoll));
    hitch_->setAngularLowerLimit(-limit);
    hitch_->setAngularUpperLimit(limit);
    world.dynamicsWorld()->addConstraint(hitch_.get(), true);  // hitched bodies do not collide
}

void Trailer::detach() {
    PhysicsWorld* world = object().scene() ? object().scene()->findService<PhysicsWorld>() : nullptr;
    // The world only borrows the joint, so it must be taken out before it is freed. onDisable and
    // onDestroy may both get here; the tests on hitch_ and rig_ make the second call do nothing.
    if (hitch_) {
        if (world && world->dynamicsWorld()) world->dynamicsWorld()->removeConstraint(hitch_.get());
        hitch_.reset();
    }
    if (rig_) {
        if (world) world->removePreTick(preTick_);
        rig_.reset();
        preTick_ = 0;
    }
}

void Trailer::onPhysicsStep() {
    // A reset straightens the trailer by zeroing its local rotation; put it back where it was
    // authored as well, or the hitch would snap it there.
    const uint64_t version = transform().worldVersion();
    if (version != seenVersion_) {
        const quat q = transform().localRotation();
        // q and -q are the same rotation, hence the absolute value of w. The tolerance accepts
        // turns up to about 0.16 degrees as identity.
        if (std::abs(std::abs(q.w) - 1.0f) < 1e-6f &&
            glm::distance(transform().localPosition(), restLocalPosition_) > 1e-4f)
            transform().setLocalPosition(restLocalPosition_);
    }
    // Read again after the possible move, so that this step's own correction is not taken for a
    // new reset.
    seenVersion_ = transform().worldVersion();
}

void Trailer::tick(float dt) {
    if (!rig_) return;
    rig_->setGrip(grip);
    rig_->setRollInfluence(rollInfluence);
    // The trolley brakes with the tractor's brake pedal and holds still when the tractor does.
    float brake = rollingResistance;
    // Half pedal at 5 m/s gives 0.5 * 1500 = 750 N per wheel. At or below kStandstill the pedal
    // means reverse, so the trailer keeps just its rolling resistance and can be pushed back.
    if (vehicle_) {
        const float v = vehicle_->forwardSpeed();
        if (vehicle_->brakeInput > 0.0f && v > kStandstill)
            brake = vehicle_->brakeInput * brakeForce;
        else if (vehicle_->gasInput == 0.0f && vehicle_->brakeInput == 0.0f && std::abs(v) < kHoldSpeed)
            brake = brakeForce;
    }
    for (int i = 0; i < rig_->count(); ++i) {
        rig_->setDrive(i, 0.0f);
        rig_->setBrake(i, brake);
        rig_->setSteer(i, 0.0f);
    }
    rig_->update(dt);
}

float Trailer::hitchGap() const {
    if (!hitch_) return 0.0f;
    const btVector3 a = hitch_->getRigidBodyA().getCenterOfMassTransform() * hitch_->getFrameOffsetA().getOrigin();
    const btVector3 b = hitch_->getRigidBodyB().getCenterOfMassTransform() * hitch_->getFrameOffsetB().getOrigin();
    return static_cast<float>((a - b).length());
}

float Trailer::hitchAngle() const {
    if (!hitch_) return 0.0f;
    const btMatrix3x3& va = hitch_->getRigidBodyA().getCenterOfMassTransform().getBasis();
    const btMatrix3x3& tb = hitch_->getRigidBodyB().getCenterOfMassTransform().getBasis();
    const btVector3 f = tb.getColumn(2);
    // Column 0 is the vehicle's right axis and column 2 its forward axis: a trailer heading 0.5
    // right and 0.866 forward reads +30 degrees.
    return glm::degrees(
        std::atan2(static_cast<float>(f.dot(va.getColumn(0))), static_cast<float>(f.dot(va.getColumn(2)))));
}

void Trailer::onCollisionEnter(const Collision& c) {
    if (!vehicle_ || vehicle_->isCargo(c.other)) return;
    // The vehicle's cargo tag and threshold apply here too, and its crash() limits how often
    // chassis and trailer together set off effects.
    if (c.impulse < vehicle_->crashImpulse) return;
    vehicle_->crash(c.point, c.impulse);
}

}  // namespace eng

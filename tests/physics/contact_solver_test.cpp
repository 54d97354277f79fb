// ContactSolver's row routines do Bullet's arithmetic in Bullet's order: a world stepped with it
// ends bit for bit where one stepped with Bullet's own solver ends.
#include <gtest/gtest.h>

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/physics/contact_solver.h"

namespace eng {
namespace {

/// A ground, a leaning stack of boxes with friction, a box thrown across it and a pendulum on a
/// point constraint: contact rows, friction rows with limits and joint rows.
struct Yard {
    explicit Yard(std::unique_ptr<btConstraintSolver> s) : solver(std::move(s)) {
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, solver.get(), &config);
        world->getSolverInfo().m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
        world->getSolverInfo().m_numIterations = 6;
        add(0.0f, btVector3(0, -0.5f, 0), btVector3(20, 0.5f, 20));
        for (int i = 0; i < 5; ++i) add(25.0f, btVector3(0.03f * i, 0.26f + 0.51f * i, 0.02f * i), btVector3(0.25f, 0.25f, 0.25f));
        btRigidBody* thrown = add(40.0f, btVector3(-3, 0.3f, 0.1f), btVector3(0.3f, 0.3f, 0.3f));
        thrown->setLinearVelocity(btVector3(6, 0, 0));
        thrown->setAngularVelocity(btVector3(0, 2, 1));
        btRigidBody* bob = add(10.0f, btVector3(3, 2, 0), btVector3(0.2f, 0.2f, 0.2f));
        bob->setLinearVelocity(btVector3(0, 0, 3));
        joint = std::make_unique<btPoint2PointConstraint>(*bob, btVector3(0, 1.5f, 0));
        world->addConstraint(joint.get());
    }
    ~Yard() {
        world->removeConstraint(joint.get());
        for (auto& b : bodies) world->removeRigidBody(b.get());
    }
    btRigidBody* add(float mass, btVector3 at, btVector3 half) {
        shapes.push_back(std::make_unique<btBoxShape>(half));
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f) shapes.back()->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get(), inertia);
        info.m_startWorldTransform.setOrigin(at);
        info.m_friction = 0.8f;
        bodies.push_back(std::make_unique<btRigidBody>(info));
        bodies.back()->setActivationState(DISABLE_DEACTIVATION);
        world->addRigidBody(bodies.back().get());
        return bodies.back().get();
    }
    /// The bytes of every body's position and orientation.
    std::vector<float> poses() const {
        std::vector<float> out;
        for (const auto& b : bodies) {
            const btTransform& t = b->getWorldTransform();
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) out.push_back(t.getBasis()[r][c]);
            for (int i = 0; i < 3; ++i) out.push_back(t.getOrigin()[i]);
        }
        return out;
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    std::unique_ptr<btConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::unique_ptr<btPoint2PointConstraint> joint;
};

TEST(ContactSolverTest, StepsBitForBitAsBulletsSolver) {
    Yard ours(std::make_unique<ContactSolver>());
    Yard bullets(std::make_unique<btSequentialImpulseConstraintSolver>());
    const std::vector<float> start = ours.poses();
    for (int tick = 0; tick < 300; ++tick) {
        ours.world->stepSimulation(1.0f / 150.0f, 0, 1.0f / 150.0f);
        bullets.world->stepSimulation(1.0f / 150.0f, 0, 1.0f / 150.0f);
    }
    const std::vector<float> a = ours.poses(), b = bullets.poses();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
    EXPECT_NE(a, start);  // things moved: the comparison means something
    EXPECT_GT(ours.world->getDispatcher()->getNumManifolds(), 3);
}

}  // namespace
}  // namespace eng

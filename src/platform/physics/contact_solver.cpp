#include "platform/physics/contact_solver.h"

#include <xmmintrin.h>

namespace eng {

namespace {

inline __m128 load(const btVector3& v) { return _mm_loadu_ps(v.m_floats); }

/// x, y and z of `v` into `out`; its fourth float stays as it is (Bullet's scalar code never
/// writes it).
inline void store3(btVector3& out, __m128 v) {
    _mm_storel_pi(reinterpret_cast<__m64*>(out.m_floats), v);
    _mm_store_ss(out.m_floats + 2, _mm_movehl_ps(v, v));
}

/// Lane i: (x + y) + z of product i, the order of btVector3::dot.
inline __m128 sums(__m128 p0, __m128 p1, __m128 p2, __m128 p3) {
    _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
    return _mm_add_ps(_mm_add_ps(p0, p1), p2);
}

/// The row's velocity change along its direction, from both bodies: Bullet's
/// `normal1 . dv1 + rel1 . dw1` and `normal2 . dv2 + rel2 . dw2`, each dot product as it sums.
inline void rowVelocities(const btSolverBody& a, const btSolverBody& b, const btSolverConstraint& c, btScalar& va,
                          btScalar& vb) {
    const __m128 d = sums(_mm_mul_ps(load(c.m_contactNormal1), load(a.m_deltaLinearVelocity)),
                          _mm_mul_ps(load(c.m_relpos1CrossNormal), load(a.m_deltaAngularVelocity)),
                          _mm_mul_ps(load(c.m_contactNormal2), load(b.m_deltaLinearVelocity)),
                          _mm_mul_ps(load(c.m_relpos2CrossNormal), load(b.m_deltaAngularVelocity)));
    alignas(16) float lane[4];
    _mm_store_ps(lane, d);
    va = lane[0] + lane[1];
    vb = lane[2] + lane[3];
}

/// btSolverBody::internalApplyImpulse: dv += normal * invMass * impulse * linearFactor,
/// dw += angular * (impulse * angularFactor).
inline void applyImpulse(btSolverBody& body, const btVector3& normal, const btVector3& angular, btScalar impulse) {
    if (!body.m_originalBody) return;
    const __m128 i = _mm_set1_ps(impulse);
    const __m128 linear = _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(load(normal), load(body.m_invMass)), i),
                                     load(body.m_linearFactor));
    const __m128 turn = _mm_mul_ps(load(angular), _mm_mul_ps(i, load(body.m_angularFactor)));
    store3(body.m_deltaLinearVelocity, _mm_add_ps(load(body.m_deltaLinearVelocity), linear));
    store3(body.m_deltaAngularVelocity, _mm_add_ps(load(body.m_deltaAngularVelocity), turn));
}

/// A row with a lower and an upper limit (friction, joints).
btScalar resolveRow(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    btScalar va, vb;
    rowVelocities(a, b, c, va, vb);
    const btScalar applied = c.m_appliedImpulse;
    btScalar delta = c.m_rhs - applied * c.m_cfm;
    delta -= va * c.m_jacDiagABInv;
    delta -= vb * c.m_jacDiagABInv;
    const btScalar sum = applied + delta;
    if (sum < c.m_lowerLimit) {
        delta = c.m_lowerLimit - applied;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else if (sum > c.m_upperLimit) {
        delta = c.m_upperLimit - applied;
        c.m_appliedImpulse = c.m_upperLimit;
    } else {
        c.m_appliedImpulse = sum;
    }
    applyImpulse(a, c.m_contactNormal1, c.m_angularComponentA, delta);
    applyImpulse(b, c.m_contactNormal2, c.m_angularComponentB, delta);
    return delta * (1. / c.m_jacDiagABInv);
}

/// A row that only pushes (a contact's normal).
btScalar resolveRowLowerLimit(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    btScalar va, vb;
    rowVelocities(a, b, c, va, vb);
    const btScalar applied = c.m_appliedImpulse;
    btScalar delta = c.m_rhs - applied * c.m_cfm;
    delta -= va * c.m_jacDiagABInv;
    delta -= vb * c.m_jacDiagABInv;
    const btScalar sum = applied + delta;
    if (sum < c.m_lowerLimit) {
        delta = c.m_lowerLimit - applied;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else {
        c.m_appliedImpulse = sum;
    }
    applyImpulse(a, c.m_contactNormal1, c.m_angularComponentA, delta);
    applyImpulse(b, c.m_contactNormal2, c.m_angularComponentB, delta);
    return delta * (1. / c.m_jacDiagABInv);
}

}  // namespace

btScalar ContactSolver::solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                                     btPersistentManifold** manifolds, int numManifolds,
                                                     btTypedConstraint** constraints, int numConstraints,
                                                     const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    const btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
        bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
    setConstraintRowSolverGeneric(&resolveRow);
    setConstraintRowSolverLowerLimit(&resolveRowLowerLimit);
    return r;
}

}  // namespace eng

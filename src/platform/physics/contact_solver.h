// ContactSolver: Bullet's sequential impulse solver with its two row routines done four lanes
// at a time.
//
// The system's Bullet is built without its SSE paths, so every solver row (a contact's push, a
// friction direction, a hitch axis) ran as scalar code, and the rows are a fifth of a loaded
// tick. These routines do the same arithmetic in the same order on SSE registers: the four dot
// products of a row side by side, each summed x, y, then z as Bullet sums them, and the impulse
// applied lane by lane. No fused or reordered operation, so every result is bit for bit Bullet's.
#pragma once

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace eng {

class ContactSolver : public btSequentialImpulseConstraintSolver {
protected:
    // Bullet picks its row routines again during the set-up when the solver mode changes; ours
    // go in after it, before the iterations.
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                                          int numManifolds, btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
};

}  // namespace eng

// Rotations between the engine's three angles, its quaternions and body matrices, written here so
// that the physics layer depends on nothing of the engine. The composition is the engine's own:
// angles (x, y, z) make the quaternion Qz * Qy * Qx, which turns a vector about x first, then y,
// then z; a body matrix M of that rotation maps a body-space row vector v to v * M = q v q*.
#pragma once

#include "Platform/Physics/PhysicsTypes.h"

namespace Platform {

// Qz * Qy * Qx in 32-bit floats, step for step as the engine composes it.
PhysicsQuaternion QuaternionFromEulerAngles(const PhysicsVector& angles);

// The rotation of q (not normalized first) as a body matrix with the given translation.
PhysicsMatrix MatrixFromQuaternion(const PhysicsQuaternion& q,
                                   const PhysicsVector& translation = {});

// The angles whose quaternion Qz * Qy * Qx is the rotation of the matrix's upper 3 x 3 block:
// x and z in (-pi, pi], y in [-pi/2, pi/2]. At y = +-pi/2 only x - z (or x + z) is determined and
// z is 0 there; close to it, x is derived from z so that the composed rotation stays exact.
PhysicsVector EulerAnglesFromMatrix(const PhysicsMatrix& matrix);

}  // namespace Platform

// The value types of the physics layer: vectors, quaternions, matrices and boxes, the same
// types as the engine's (32-bit floats; matrices in the row-vector convention with the
// translation in the fourth row).
// Depends on the base value types only, so that the engine passes its values without seeing Bullet.
#pragma once

#include "Base/Matrix.h"
#include "Base/Quaternion.h"
#include "Base/Vector3.h"

namespace Platform {

// Vectors, quaternions (x, y, z, w) and matrices are the base types; a body's matrix has the
// images of its x, y and z axes in the first three rows and its position in the fourth.
using PhysicsVector = Base::Vector3;
using PhysicsQuaternion = Base::Quaternion;
using PhysicsMatrix = Base::Matrix;

struct PhysicsBox {
  PhysicsVector minimum;
  PhysicsVector maximum;
};

// Mass and the inertia about the body's own three axes; mass 0 is a static body.
struct PhysicsMassMatrix {
  float mass = 0;
  PhysicsVector inertia;
};

}  // namespace Platform

// The value types of the physics layer: vectors, quaternions, matrices and boxes in the
// engine's own layout (32-bit floats; matrices in the row-vector convention with the translation
// in the fourth row).
// Depends on nothing, so that the engine can convert to its own types without seeing Bullet.
#pragma once

#include <array>

namespace Platform {

struct PhysicsVector {
  float x = 0;
  float y = 0;
  float z = 0;
};

// x, y, z, w; the identity is (0, 0, 0, 1).
struct PhysicsQuaternion {
  float x = 0;
  float y = 0;
  float z = 0;
  float w = 1;
};

// Sixteen floats, row by row: element (row, column) is values[row * 4 + column]. The first three
// rows are the images of the body's x, y and z axes, the fourth row is the position.
struct PhysicsMatrix {
  std::array<float, 16> values{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  float& At(int row, int column) { return values[row * 4 + column]; }
  float At(int row, int column) const { return values[row * 4 + column]; }
  PhysicsVector Row(int row) const { return {At(row, 0), At(row, 1), At(row, 2)}; }
  PhysicsVector Translation() const { return Row(3); }
};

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

// Quaternion routines of the engine: products, axis-angle turns, the composition of three angles
// that items and the game use for their orientation, and turning vectors. Hamilton products on
// 32-bit floats; nothing is normalized unless a routine says so.
#pragma once

#include "Engine/Vantor3DUtils.h"

// (0, 0, 0, 1), or (0, 0, 0, 0) with zero set.
void QuatIdentity(TQuaternion& out, bool zero);
// out = a * b; out may be a or b.
void QuatMultiply(const TQuaternion& a, const TQuaternion& b, TQuaternion& out);
// q := r * q, r the turn by angle about the normalized axis (x, y, z).
void QuatRotateAxis(TQuaternion& q, float angle, float x, float y, float z);
// out = Qz * Qy * Qx: a vector turned by out is turned about x first, then y, then z.
void QuatFromEuler(TQuaternion& out, float angleX, float angleY, float angleZ);
// out = q v q*, with q as it is (not normalized).
void QuatRotateVector(const TVector3& source, TVector3& out, const TQuaternion& q);
// point := pivot + q (pivot - point) q*. With the pivot at the origin this is the turned point
// negated, which the game's body-space constants are built on.
void RotateAboutPivot(TVector3& point, const TQuaternion& q, const TVector3& pivot);

// The engine's free routines: its names for the base vector, matrix, quaternion and color
// types, the matrix maths the renderer and the game rely on, the text encodings of numbers,
// vectors, integers and booleans that every engine text format uses, the key and value split of a
// line, the program-wide random generator, and a few geometric tests. All real arithmetic is in
// 32-bit floats unless a routine says otherwise. Depends on the base types and texts; the
// display-mode query asks the platform.
#pragma once

#include <cstdint>

#include "Base/Color.h"
#include "Base/Matrix.h"
#include "Base/NumberText.h"
#include "Base/Quaternion.h"
#include "Base/TextRules.h"
#include "Base/Vector3.h"

// The base value types under the engine's names. TMatrix is row-vector (a point p becomes p * M,
// the fourth row holds the translation), m[row][column]; a TQuaternion's (x, y, z) is the vector
// part and w the scalar part, (0, 0, 0, 1) being no rotation.
using TVector3 = Base::Vector3;
using TMatrix = Base::Matrix;
using TQuaternion = Base::Quaternion;
// r, g, b, a, nominally 0..1.
using TVantor3D_Color = Base::Color;

// The base text encodings under the engine's names: number text, vector text, integers,
// booleans and the key and value split of a line. A rejected text throws EVantor3DConvertError.
using EVantor3DConvertError = Base::TextConversionError;
using Base::BoolToStr;
using Base::FixedToStr;
using Base::SplitKeyValue;
using Base::StrToBool;
using Base::StrToFixed;
using Base::StrToInt;
using Base::StrToInt64;
using Base::StrToVec3;
using Base::Vec3ToStr;

// Vector arithmetic as out-parameter routines, each one a call onto the base operations (Base's
// operators, Dot, Cross, Length, Normalized, TransformPoint, ...), which new code uses directly.
// Every out vector may be one of the inputs.
void MakeVec3(TVector3& out, float x, float y, float z);
void SplitVec3(const TVector3& v, float& x, float& y, float& z);
void VecAdd(const TVector3& a, const TVector3& b, TVector3& out);
void VecSub(const TVector3& a, const TVector3& b, TVector3& out);
void VecMul(const TVector3& a, const TVector3& b, TVector3& out);  // per component
float VecDot(const TVector3& a, const TVector3& b);
void VecCross(const TVector3& a, const TVector3& b, TVector3& out);
// The length of a - b; PointDistance is the same routine under its second name.
float VecDistance(const TVector3& a, const TVector3& b);
float PointDistance(const TVector3& a, const TVector3& b);
// The bits of a float as the device states that carry floats in a 32-bit word want them.
std::uint32_t FloatToDWord(float value);

float Vec3Length(const TVector3& v);
// A zero vector stays zero.
void Vec3Normalize(TVector3& out, const TVector3& v);
// (x, y, z, 1) * m divided by the resulting w.
void Vec3TransformCoord(TVector3& out, const TVector3& v, const TMatrix& m);
// (x, y, z, 0) * m: directions, without the translation.
void Vec3TransformNormal(TVector3& out, const TVector3& v, const TMatrix& m);

// Matrices; out may be one of the inputs.
void MatrixIdentity(TMatrix& out);
void MatrixMultiply(TMatrix& out, const TMatrix& a, const TMatrix& b);  // a first, then b
void MatrixTranslation(TMatrix& out, float x, float y, float z);
void MatrixScaling(TMatrix& out, float x, float y, float z);
// Roll about z first, then pitch about x, then yaw about y.
void MatrixRotationYawPitchRoll(TMatrix& out, float yaw, float pitch, float roll);
void MatrixRotationQuaternion(TMatrix& out, const TQuaternion& q);
// The left-handed perspective projection: depth 0 at the near plane, 1 at the far plane.
void MatrixPerspectiveFovLH(TMatrix& out, float fovY, float aspect, float nearPlane,
                            float farPlane);
// The general inverse; false (out untouched) when the determinant is 0.
bool MatrixInverse(TMatrix& out, const TMatrix& m);
// The quaternion of MatrixRotationYawPitchRoll's rotation.
void QuaternionRotationYawPitchRoll(TQuaternion& out, float yaw, float pitch, float roll);

// The program-wide random generator: one 32-bit seed, advanced as seed * 134775813 + 1 before
// every draw. It starts at 0.
std::uint32_t GetRandomSeed();
void SetRandomSeed(std::uint32_t seed);
// The seed := the low 32 bits of the high-resolution counter.
void ReseedRandomFromCounter();
// An integer from 0 to range - 1 (0 for a range of 0): the high 32 bits of range * new seed.
std::int32_t Random(std::int32_t range);
// A real in [0, 1): the new seed times 2^-32.
double RandomReal();
// x >= 0: a value in [0, x) in steps of 0.00001; x < 0: a value between about -21474.8 and 21474.8.
float RandomFloat(float x);
// Equal bounds give min without a draw; both below 0 give max - RandomFloat(max - min); every
// other pair gives min + RandomFloat(max - min).
float RandomRange(float min, float max);
void RandomVec3(const TVector3& min, const TVector3& max, TVector3& out);  // x, y, then z

// Turns point about pivot by the angles: first by z in the x-y plane, then by y in the y-z
// plane, then by x in the x-z plane (against the world matrix's yaw for the same angle).
void RotatePointAround(const TVector3& pivot, const TVector3& point, const TVector3& angles,
                       TVector3& out);
// scale * yaw-pitch-roll (yaw = rotation.x, pitch = rotation.y, roll = rotation.z) * translation.
void MakeWorldMatrix(const TVector3& position, const TVector3& rotation, const TVector3& scale,
                     TMatrix& out);
// Whether the segment crosses the plane of the polygon (at least three corners) at a point
// inside it. An end on the plane, a polygon of zero area or one of fewer corners gives false.
bool PointInPolygon(const TVector3* polygon, const TVector3* segment, int cornerCount);
// The two halves of PointInPolygon, for callers that test many segments against one polygon:
// the plane (unit normal and distance) of its first three corners, and the test against that
// plane, which gives what PointInPolygon gives.
struct TPolygonPlane {
  TVector3 Normal;
  float Distance = 0;
};
TPolygonPlane PolygonPlane(const TVector3* polygon);
bool SegmentCrossesPolygon(const TVector3* polygon, int cornerCount, const TPolygonPlane& plane,
                           const TVector3* segment);
// False (out untouched) unless the fourth column is (0, 0, 0, 1) within 0.001 and the upper
// 3 x 3 block is invertible.
bool InvertAffineMatrix(TMatrix& out, const TMatrix& m);
// Whether the whole line through a along direction passes closer than radius to b.
bool RayHitsSphere(const TVector3& a, const TVector3& direction, const TVector3& b, float radius);
// Whether the primary display lists a mode of exactly this width, height and bits per pixel.
bool DisplayModeSupported(int width, int height, int bitsPerPixel);

// Exponential approach: value -= (value - target) / (timeConstant / timeStep). SmoothVec3 rounds
// the quotient to a 32-bit float first, SmoothFloat does not.
void SmoothVec3(TVector3& v, const TVector3& target, float timeConstant, float timeStep);
void SmoothFloat(float& v, float target, float timeConstant, float timeStep);

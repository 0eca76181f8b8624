// The engine's free routines (see the header).
#include "Engine/Vantor3DUtils.h"

#include <chrono>
#include <cmath>
#include <cstring>

#include "Platform/App/Application.h"

using Base::RoundHalfEvenToInt64;

void MakeVec3(TVector3& out, float x, float y, float z) { out = {x, y, z}; }

// The outputs are written one by one, so x must not refer to v.y or v.z, nor y to v.z: the later
// reads would see the new value.
void SplitVec3(const TVector3& v, float& x, float& y, float& z) {
  x = v.x;
  y = v.y;
  z = v.z;
}

// The sum is a finished temporary before out is written, which is why out may also be a or b; the
// other one-line routines built on base operators rely on the same.
void VecAdd(const TVector3& a, const TVector3& b, TVector3& out) { out = a + b; }

void VecSub(const TVector3& a, const TVector3& b, TVector3& out) { out = a - b; }

void VecMul(const TVector3& a, const TVector3& b, TVector3& out) { out = Scaled(a, b); }

float VecDot(const TVector3& a, const TVector3& b) { return Dot(a, b); }

void VecCross(const TVector3& a, const TVector3& b, TVector3& out) { out = Cross(a, b); }

float VecDistance(const TVector3& a, const TVector3& b) { return Distance(a, b); }

float PointDistance(const TVector3& a, const TVector3& b) { return Distance(a, b); }

// memcpy copies the bit pattern without a numeric conversion and without breaking the aliasing
// rules: 1.0f gives 0x3F800000, not 1.
std::uint32_t FloatToDWord(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

float Vec3Length(const TVector3& v) { return Length(v); }

void Vec3Normalize(TVector3& out, const TVector3& v) { out = Normalized(v); }

void Vec3TransformCoord(TVector3& out, const TVector3& v, const TMatrix& m) {
  out = TransformPoint(v, m);
}

void Vec3TransformNormal(TVector3& out, const TVector3& v, const TMatrix& m) {
  out = TransformDirection(v, m);
}

void MatrixIdentity(TMatrix& out) { out = TMatrix{}; }

void MatrixMultiply(TMatrix& out, const TMatrix& a, const TMatrix& b) { out = a * b; }

// TMatrix{} is the identity, so only the entries that differ are set here and in the builders
// below.
void MatrixTranslation(TMatrix& out, float x, float y, float z) {
  out = TMatrix{};
  out.m[3][0] = x;
  out.m[3][1] = y;
  out.m[3][2] = z;
}

void MatrixScaling(TMatrix& out, float x, float y, float z) {
  out = TMatrix{};
  out.m[0][0] = x;
  out.m[1][1] = y;
  out.m[2][2] = z;
}

// The product roll * pitch * yaw written out, angles in radians. With a yaw of 90 degrees alone
// the third row becomes (1, 0, 0), so +z turns to +x; a pitch alone turns +y towards +z, a roll
// alone +x towards +y.
void MatrixRotationYawPitchRoll(TMatrix& out, float yaw, float pitch, float roll) {
  const float sy = std::sin(yaw), cy = std::cos(yaw);
  const float sp = std::sin(pitch), cp = std::cos(pitch);
  const float sr = std::sin(roll), cr = std::cos(roll);
  out = TMatrix{};
  out.m[0][0] = cr * cy + sr * sp * sy;
  out.m[0][1] = sr * cp;
  out.m[0][2] = sr * sp * cy - cr * sy;
  out.m[1][0] = cr * sp * sy - sr * cy;
  out.m[1][1] = cr * cp;
  out.m[1][2] = sr * sy + cr * sp * cy;
  out.m[2][0] = cp * sy;
  out.m[2][1] = -sp;
  out.m[2][2] = cp * cy;
}

// Expects a unit quaternion, as nothing here normalizes it: (0, 1, 0, 0) gives m[0][0] = 1 - 2 =
// -1, a half turn about y, while (0, 2, 0, 0) would give -7.
void MatrixRotationQuaternion(TMatrix& out, const TQuaternion& q) {
  out = TMatrix{};
  out.m[0][0] = 1 - 2 * (q.y * q.y + q.z * q.z);
  out.m[0][1] = 2 * (q.x * q.y + q.z * q.w);
  out.m[0][2] = 2 * (q.x * q.z - q.y * q.w);
  out.m[1][0] = 2 * (q.x * q.y - q.z * q.w);
  out.m[1][1] = 1 - 2 * (q.x * q.x + q.z * q.z);
  out.m[1][2] = 2 * (q.y * q.z + q.x * q.w);
  out.m[2][0] = 2 * (q.x * q.z + q.y * q.w);
  out.m[2][1] = 2 * (q.y * q.z - q.x * q.w);
  out.m[2][2] = 1 - 2 * (q.x * q.x + q.y * q.y);
}

// fovY is in radians, and nearPlane and farPlane must differ. With planes 1 and 101 the depth
// terms are 1.01 and -1.01: z = 1 gives 0, and z = 101 gives 101, which the division by w = 101
// turns into 1.
void MatrixPerspectiveFovLH(TMatrix& out, float fovY, float aspect, float nearPlane,
                            float farPlane) {
  const float yScale = 1 / std::tan(fovY / 2);
  out = TMatrix{};
  out.m[0][0] = yScale / aspect;
  out.m[1][1] = yScale;
  out.m[2][2] = farPlane / (farPlane - nearPlane);
  // Puts the view-space z into w for the perspective division; the identity's 1 in m[3][3]
  // therefore has to be cleared below, or w would be z + 1.
  out.m[2][3] = 1;
  out.m[3][2] = -nearPlane * farPlane / (farPlane - nearPlane);
  out.m[3][3] = 0;
}

bool MatrixInverse(TMatrix& out, const TMatrix& matrix) {
  const auto& a = matrix.m;
  // 2 x 2 determinants of the top two rows (s) and the bottom two rows (c).
  const float s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
  const float s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
  const float s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
  const float s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
  const float s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
  const float s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
  const float c5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
  const float c4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
  const float c3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
  const float c2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
  const float c1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
  const float c0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];
  // Each top-row determinant is multiplied by the bottom-row one of the two other columns: s0
  // covers columns 0 and 1, c5 columns 2 and 3. The same twelve values serve again in the entries
  // below.
  const float determinant = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
  if (determinant == 0) return false;
  const float k = 1 / determinant;
  // a still refers to the input, so the result is gathered in a local and copied at the end;
  // writing straight into out would spoil later entries when out is the input.
  TMatrix inverse;
  auto& b = inverse.m;
  b[0][0] = (a[1][1] * c5 - a[1][2] * c4 + a[1][3] * c3) * k;
  b[0][1] = (-a[0][1] * c5 + a[0][2] * c4 - a[0][3] * c3) * k;
  b[0][2] = (a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3) * k;
  b[0][3] = (-a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3) * k;
  b[1][0] = (-a[1][0] * c5 + a[1][2] * c2 - a[1][3] * c1) * k;
  b[1][1] = (a[0][0] * c5 - a[0][2] * c2 + a[0][3] * c1) * k;
  b[1][2] = (-a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1) * k;
  b[1][3] = (a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1) * k;
  b[2][0] = (a[1][0] * c4 - a[1][1] * c2 + a[1][3] * c0) * k;
  b[2][1] = (-a[0][0] * c4 + a[0][1] * c2 - a[0][3] * c0) * k;
  b[2][2] = (a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0) * k;
  b[2][3] = (-a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0) * k;
  b[3][0] = (-a[1][0] * c3 + a[1][1] * c1 - a[1][2] * c0) * k;
  b[3][1] = (a[0][0] * c3 - a[0][1] * c1 + a[0][2] * c0) * k;
  b[3][2] = (-a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0) * k;
  b[3][3] = (a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0) * k;
  out = inverse;
  return true;
}

// Half angles are used because the matrix of a quaternion is built from products of two
// components, which doubles them again. A yaw of pi alone gives (0, 1, 0, 0), up to rounding.
void QuaternionRotationYawPitchRoll(TQuaternion& out, float yaw, float pitch, float roll) {
  const float sy = std::sin(yaw / 2), cy = std::cos(yaw / 2);
  const float sp = std::sin(pitch / 2), cp = std::cos(pitch / 2);
  const float sr = std::sin(roll / 2), cr = std::cos(roll / 2);
  out.x = cy * sp * cr + sy * cp * sr;
  out.y = sy * cp * cr - cy * sp * sr;
  out.z = cy * cp * sr - sy * sp * cr;
  out.w = cy * cp * cr + sy * sp * sr;
}

namespace {
// Shared by every draw in the program, so an added or dropped draw anywhere shifts the numbers
// that all later callers get.
std::uint32_t randomSeed = 0;
}

std::uint32_t GetRandomSeed() { return randomSeed; }

void SetRandomSeed(std::uint32_t seed) { randomSeed = seed; }

// Two calls within one tick of the clock set the same seed; TVantor3D_UniqueIds::Draw checks for
// this and puts the advanced seed back.
void ReseedRandomFromCounter() {
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  randomSeed = static_cast<std::uint32_t>(ticks);
}

// Scales the seed to the range by a 64-bit product instead of a remainder, so the result comes
// from the high bits, which vary better than the low ones in this kind of generator. From seed 0,
// Random(100) gives 0 (seed 1) and then 3 (seed 134775814). A negative range counts as its
// unsigned 32-bit value, and the result can then have either sign.
std::int32_t Random(std::int32_t range) {
  // The unsigned product wraps modulo 2^32 on purpose. With this multiplier and an odd increment
  // the seed passes through all 2^32 values before repeating, which the ID draw needs in order to
  // end.
  randomSeed = randomSeed * 134775813u + 1u;
  const std::uint64_t product =
      static_cast<std::uint64_t>(static_cast<std::uint32_t>(range)) * randomSeed;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(product >> 32));
}

double RandomReal() {
  randomSeed = randomSeed * 134775813u + 1u;
  // A double holds every 32-bit seed exactly, so even the largest seed stays below 1; rounded to a
  // float it could become 1.
  return static_cast<double>(randomSeed) * 0x1p-32;
}

// Draws a whole number of steps and scales it back: x = 2.5 makes 250000 steps, so the largest
// result is about 2.49999. An x that rounds to 0 steps gives 0 but still advances the seed.
float RandomFloat(float x) {
  // The count of steps is held in 32 bits; larger counts keep their low bits.
  const auto steps = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(static_cast<std::uint64_t>(RoundHalfEvenToInt64(x * 100000.0f))));
  return static_cast<float>(Random(steps) * 0.00001);
}

// The branch decides which bound can come up: -5 and -2 give -2 minus a value in [0, 3), so -2 is
// possible, while -1 and 3 give -1 plus a value in [0, 4), so -1 is possible.
float RandomRange(float min, float max) {
  if (min == max) return min;
  if (min < 0 && max < 0) return max - RandomFloat(max - min);
  return min + RandomFloat(max - min);
}

// The draws are finished before out is written, so out may be min or max. A component with equal
// bounds draws nothing, and the next one then takes the number it would have used.
void RandomVec3(const TVector3& min, const TVector3& max, TVector3& out) {
  const float x = RandomRange(min.x, max.x);
  const float y = RandomRange(min.y, max.y);
  const float z = RandomRange(min.z, max.z);
  out = {x, y, z};
}

void RotatePointAround(const TVector3& pivot, const TVector3& point, const TVector3& angles,
                       TVector3& out) {
  TVector3 p = point - pivot;
  // Turns first towards second for a positive angle. The new first waits in a temporary because
  // the formula for second still needs the old one.
  const auto turn = [](float& first, float& second, float angle) {
    const float s = std::sin(angle), c = std::cos(angle);
    const float turnedFirst = first * c - second * s;
    second = first * s + second * c;
    first = turnedFirst;
  };
  // Each turn works on the result of the one before, so the order matters. With all angles at 90
  // degrees, the offset (1, 0, 0) goes to (0, 1, 0), then (0, 0, 1), then (-1, 0, 0).
  turn(p.x, p.y, angles.z);
  turn(p.y, p.z, angles.y);
  turn(p.x, p.z, angles.x);
  out = pivot + p;
}

void MakeWorldMatrix(const TVector3& position, const TVector3& rotation, const TVector3& scale,
                     TMatrix& out) {
  TMatrix scaling, turning, translation;
  MatrixScaling(scaling, scale.x, scale.y, scale.z);
  MatrixRotationYawPitchRoll(turning, rotation.x, rotation.y, rotation.z);
  MatrixTranslation(translation, position.x, position.y, position.z);
  // Row vectors apply the leftmost matrix first, so the position is neither scaled nor turned:
  // with scale 2 and position x = 10, the point x = 1 lands at 12, not 22.
  out = scaling * turning * translation;
}

bool PointInPolygon(const TVector3* polygon, const TVector3* segment, int cornerCount) {
  if (cornerCount < 3) return false;  // no plane, and the normal would read past the corners
  return SegmentCrossesPolygon(polygon, cornerCount, PolygonPlane(polygon), segment);
}

// Reads three corners unchecked, so the caller must have them. Dot(Normal, p) + Distance is then
// the signed distance of p from the plane. Three corners on one line give a zero normal, every
// distance becomes 0, and SegmentCrossesPolygon answers false.
TPolygonPlane PolygonPlane(const TVector3* polygon) {
  TPolygonPlane plane;
  plane.Normal = Normalized(Cross(polygon[2] - polygon[0], polygon[1] - polygon[0]));
  plane.Distance = -Dot(plane.Normal, polygon[0]);
  return plane;
}

bool SegmentCrossesPolygon(const TVector3* polygon, int cornerCount, const TPolygonPlane& plane,
                           const TVector3* segment) {
  if (cornerCount < 3) return false;
  const TVector3& normal = plane.Normal;
  const float s0 = Dot(normal, segment[0]) + plane.Distance;
  const float s1 = Dot(normal, segment[1]) + plane.Distance;
  // Only ends on opposite sides give a negative product; an end on the plane makes it 0 and does
  // not count as crossing.
  if (s0 * s1 >= 0) return false;

  const TVector3 direction = Normalized(segment[1] - segment[0]);
  const float numerator = -(Dot(normal, segment[0]) + plane.Distance);
  const float denominator = Dot(normal, direction);
  TVector3 crossing = segment[0];
  // direction has unit length, so the quotient is the distance from segment[0] to the plane along
  // the segment. If rounding makes the denominator 0, the division is skipped and the start point
  // is tested instead.
  if (denominator != 0) crossing = segment[0] + direction * (numerator / denominator);

  // Adds up the angles under which the crossing point sees the edges. Inside a convex polygon they
  // make a full turn, four times 90 degrees at the centre of a square; outside they make less. The
  // factor 0.99995 leaves room for rounding.
  long double angleSum = 0;
  for (int i = 0; i < cornerCount; ++i) {
    const TVector3 a = polygon[i] - crossing;
    const TVector3 b = polygon[(i + 1) % cornerCount] - crossing;
    const float cosine = Dot(a, b) / (Length(a) * Length(b));
    const long double angle = std::acos(static_cast<long double>(cosine));
    // A point on a corner gives 0 / 0, and a cosine rounded past 1 has no arc cosine; adding
    // either NaN would make the whole sum NaN and the answer false.
    if (!std::isnan(angle)) angleSum += angle;
  }
  return angleSum >= 0.99995L * 2 * 3.14159265358979323846264338327950288L;
}

bool InvertAffineMatrix(TMatrix& out, const TMatrix& matrix) {
  const auto& a = matrix.m;
  if (std::fabs(a[3][3] - 1) > 0.001f || std::fabs(a[0][3]) > 0.001f ||
      std::fabs(a[1][3]) > 0.001f || std::fabs(a[2][3]) > 0.001f) {
    return false;
  }
  const float determinant = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                            a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                            a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  // A singular block has no inverse; reporting success with non-finite entries would hand
  // callers garbage they cannot tell from a result.
  if (determinant == 0) return false;
  TMatrix inverse;
  auto& b = inverse.m;
  b[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / determinant;
  b[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / determinant;
  b[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / determinant;
  b[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) / determinant;
  b[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / determinant;
  b[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / determinant;
  b[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / determinant;
  b[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / determinant;
  b[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / determinant;
  // The inverse translation is the negated old one turned by the inverse block, so the block must
  // be complete first. Scale 2 with translation x = 10 gives 0.5 and -5, which takes 12 back to 1.
  // The fourth column stays exactly that of the identity.
  for (int column = 0; column < 3; ++column) {
    b[3][column] = -(a[3][0] * b[0][column] + a[3][1] * b[1][column] + a[3][2] * b[2][column]);
  }
  out = inverse;
  return true;
}

// Compares squares: the squared distance of b from the line is LengthSquared(toCenter) - along *
// along. From the origin along z, a centre at (3, 0, 5) is hit with radius 4 (25 - 18 > 0) but not
// with 3 (25 - 25), so touching is no hit. Squaring along also counts spheres behind a.
bool RayHitsSphere(const TVector3& a, const TVector3& direction, const TVector3& b, float radius) {
  const TVector3 toCenter = b - a;
  const float along = Dot(toCenter, Normalized(direction));
  const float c = LengthSquared(toCenter) - radius * radius;
  return along * along - c > 0;
}

bool DisplayModeSupported(int width, int height, int bitsPerPixel) {
  for (const Platform::DisplayMode& mode : Platform::ListDisplayModes()) {
    if (mode.width == width && mode.height == height && mode.bitsPerPixel == bitsPerPixel) {
      return true;
    }
  }
  return false;
}

// timeConstant must not be 0. With 0.5 and a step of 0.1 the quotient is 5, so 10 moves to 8 on
// the way to 0. A step equal to the constant lands on the target, a longer one passes it, and a
// step of 0 leaves v unchanged.
void SmoothVec3(TVector3& v, const TVector3& target, float timeConstant, float timeStep) {
  const float steps = timeConstant / timeStep;
  const auto approach = [steps](float value, float goal) {
    return static_cast<float>(value - (static_cast<double>(value) - goal) / steps);
  };
  v = {approach(v.x, target.x), approach(v.y, target.y), approach(v.z, target.z)};
}

void SmoothFloat(float& v, float target, float timeConstant, float timeStep) {
  // Keeping the quotient in double can change the last bits against SmoothVec3, so swapping one
  // routine for the other may alter results slightly.
  const double steps = static_cast<double>(timeConstant) / timeStep;
  v = static_cast<float>(v - (static_cast<double>(v) - target) / steps);
}

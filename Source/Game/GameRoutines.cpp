/*
 * Finds the game's mesh items and emitters by ID and supplies its vector, input-axis and
 * number-text helpers. Deleting by ID looks up the current index first, and a negative index means
 * the item is gone. The emitter functions tolerate a missing engine; the mesh and input functions
 * follow Engine directly and need it to exist.
 */
#include "Game/GameRoutines.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DGeometry.h"
#include "Engine/Vantor3DInput.h"
#include "Engine/Vantor3DMeshList.h"
#include "Engine/Vantor3DParticles.h"
#include "Engine/Vantor3DQuaternion.h"

TVantor3D_MeshInfo* LoadMeshItem(const std::string& itemName, const std::string& meshFileName,
                                 const std::string& textureFileName) {
  TVantor3D_MeshList& meshes = Engine->Geometry->MeshList();
  return meshes.MeshItemAt(meshes.AddMeshItem(itemName, textureFileName, meshFileName));
}

void DeleteMeshItemById(std::int32_t id) {
  TVantor3D_MeshList& meshes = Engine->Geometry->MeshList();
  const int index = meshes.IndexOfMeshItemId(id);
  if (index >= 0) meshes.DeleteMeshItem(index);
}

namespace {

// The engine's particle engine; none for an aircraft read without an engine (loader tests).
TVantor3D_ParticleEngine* GameParticles() { return Engine ? Engine->Particles.get() : nullptr; }

}  // namespace

TVantor3D_ParticleEmitter* AddGameEmitter(const std::string& name) {
  TVantor3D_ParticleEngine* particles = GameParticles();
  return particles ? particles->Emitter(particles->AddEmitter(name)) : nullptr;
}

TVantor3D_ParticleEmitter* CreateEmitterFromString(std::string_view line) {
  TVantor3D_ParticleEmitter* emitter = AddGameEmitter("Emitter");
  if (emitter != nullptr) emitter->LoadFromString(line);
  return emitter;
}

TVantor3D_ParticleEmitter* EmitterById(std::int32_t id) {
  TVantor3D_ParticleEngine* particles = GameParticles();
  return particles ? particles->Emitter(particles->IndexOfEmitterId(id)) : nullptr;
}

void SetEmitterColor(float (&color)[4], float r, float g, float b) {
  color[0] = r;
  color[1] = g;
  color[2] = b;
  color[3] = 0;
}

void DeleteEmitterById(std::int32_t id) {
  TVantor3D_ParticleEngine* particles = GameParticles();
  const int index = particles ? particles->IndexOfEmitterId(id) : -1;
  if (index >= 0) particles->DeleteEmitter(index);
}

TVector3 RotateVector(const TVector3& v, const TQuaternion& q, const TVector3& pivot) {
  TVector3 turned = v;
  RotateAboutPivot(turned, q, pivot);
  return turned;
}

// With the pivot at the origin the rotation leaves the vector negated, so callers pass the
// opposite of what they want: at zero angles {-1500, 0, 0} becomes {1500, 0, 0}.
TVector3 BodyToWorld(const TVector3& v, const TVector3& angles) {
  TQuaternion q;
  QuatFromEuler(q, angles.x, angles.y, angles.z);
  return RotateVector(v, q, {0, 0, 0});
}

float AxisHalf(bool down, std::int32_t axis, bool positiveHalf) {
  // A zero axis counts as no analog value, so a key that is down gives 1 for whichever half is
  // asked. An axis of -250 gives 0.25 for the negative half and 0 for the positive.
  if (axis == 0) return down ? 1.0f : 0.0f;
  const float value = static_cast<float>(axis) / 1000.0f;
  if (positiveHalf) return axis > 0 ? value : 0.0f;
  return axis < 0 ? std::fabs(value) : 0.0f;
}

float ReadInputAxis(const std::string& action, bool positiveHalf) {
  std::int32_t axis = 0;
  bool justPressed = false;
  const bool down = Engine->Input->GetAction(action, axis, justPressed);
  return AxisHalf(down, axis, positiveHalf);
}

// The limits come before the value, unlike in std::clamp. NaN fails both tests and comes back
// unchanged.
float Clamp(float minimum, float maximum, float value) {
  if (value > maximum) return maximum;
  if (value < minimum) return minimum;
  return value;
}

namespace {

// "1.50000" -> "1.5", "2.000" -> "2".
void DropTrailingZeros(std::string& digits) {
  if (digits.find('.') == std::string::npos) return;
  while (digits.back() == '0') digits.pop_back();
  if (digits.back() == '.') digits.pop_back();
}

}  // namespace

std::string FloatToGeneralText(double value) {
  // NaN and the infinities are answered first because their text has no exponent for the code
  // below to find.
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // Negative zero also compares equal to 0, so it is written without a sign.
  if (value == 0) return "0";
  char buffer[64];
  // The exponent of the value once rounded to 15 significant digits.
  const std::to_chars_result scientific =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
  const char* const e = std::find(buffer, scientific.ptr, 'e');
  int exponent = 0;
  // std::from_chars rejects a leading plus, so it is stepped over; a minus is left for it to read.
  std::from_chars(e[1] == '+' ? e + 2 : e + 1, scientific.ptr, exponent);
  // The exponent is taken after rounding: 999999999999999.9 rounds to 1.00000000000000e+15 and is
  // therefore written as "1E15".
  if (exponent >= -5 && exponent < 15) {
    // For 123.456, with exponent 2, this asks for 12 decimals, 15 significant digits in all; the
    // trailing zeros are then dropped.
    const std::to_chars_result fixed = std::to_chars(buffer, buffer + sizeof buffer, value,
                                                     std::chars_format::fixed, 14 - exponent);
    std::string text(buffer, fixed.ptr);
    DropTrailingZeros(text);
    return text;
  }
  std::string mantissa(static_cast<const char*>(buffer), e);
  DropTrailingZeros(mantissa);
  return mantissa + "E" + std::to_string(exponent);
}

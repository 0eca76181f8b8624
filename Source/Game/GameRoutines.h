// The game's small shared routines: mesh items and particle emitters that the game makes, found
// again and given back by ID; turning body-space vectors into world space, reading a named action
// as one half of an axis, clamping, and the number text of the position lines. Depends on the
// engine object's mesh list, particle engine and input actions.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Engine/Vantor3DUtils.h"

class TVantor3D_MeshInfo;
class TVantor3D_ParticleEmitter;

// Adds a mesh item to the engine's mesh list; the item, which the mesh list owns.
TVantor3D_MeshInfo* LoadMeshItem(const std::string& itemName, const std::string& meshFileName,
                                 const std::string& textureFileName);

// Deletes the mesh item of that ID when the mesh list still holds it.
void DeleteMeshItemById(std::int32_t id);

// A new emitter of the engine's particle engine; null when no ID is free.
TVantor3D_ParticleEmitter* AddGameEmitter(const std::string& name);
// A new emitter named "Emitter" read from an emitter line; null when no ID is free.
TVantor3D_ParticleEmitter* CreateEmitterFromString(std::string_view line);
// The emitter of that ID; null once the particle engine no longer holds it.
TVantor3D_ParticleEmitter* EmitterById(std::int32_t id);
// An emitter color on the 0..255 scale with alpha 0.
void SetEmitterColor(float (&color)[4], float r, float g, float b);
// Deletes the emitter of that ID when the particle engine still holds it.
void DeleteEmitterById(std::int32_t id);

// RotateAboutPivot applied to a copy: pivot + q (pivot - v) q*.
TVector3 RotateVector(const TVector3& v, const TQuaternion& q, const TVector3& pivot);
// A body-space vector in world space for a body of these Euler angles: -R(q(angles)) v.
TVector3 BodyToWorld(const TVector3& v, const TVector3& angles);

// One half of an action's reading: with an analog value, that value / 1000 on its own side and 0
// on the other; without one, 1 while the action is down.
float AxisHalf(bool down, std::int32_t axis, bool positiveHalf);
// The half of a bound action; 0 for an action that is not bound.
float ReadInputAxis(const std::string& action, bool positiveHalf);

// The maximum above it, the minimum below it, else the value.
float Clamp(float minimum, float maximum, float value);

// A real in the general format of the position lines: up to 15 significant digits, "." as the
// decimal separator, no trailing zeros, scientific form ("1.5E-7", "1E20") below 0.00001 or
// beyond 15 integer digits.
std::string FloatToGeneralText(double value);

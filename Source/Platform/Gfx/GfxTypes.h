// The value types of the graphics device: packed colors, matrices, viewports, lights, materials,
// formats and call results. Numbers that data files and callers pass through (formats, results)
// keep Direct3D 9's numeric meaning so that they can be stored and compared unchanged.
// Depends on the base value types.
#pragma once

#include <cstdint>
#include <vector>

#include "Base/Color.h"
#include "Base/Matrix.h"
#include "Base/Vector3.h"

namespace Platform {

// Colors, vectors and matrices are the base types: a packed ARGB word, four reals, and sixteen
// floats row by row in the row-vector convention (the translation in the fourth row).
using GfxColor = Base::PackedColor;
using GfxColorValue = Base::Color;
using GfxVector3 = Base::Vector3;
using GfxMatrix = Base::Matrix;

inline constexpr auto& GfxPackColor = Base::PackArgb;
inline constexpr auto& GfxAlphaOf = Base::AlphaOf;
inline constexpr auto& GfxRedOf = Base::RedOf;
inline constexpr auto& GfxGreenOf = Base::GreenOf;
inline constexpr auto& GfxBlueOf = Base::BlueOf;

// The render-target rectangle that drawing maps to, in pixels from the top-left corner, with the
// depth range.
struct GfxViewport {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  float minZ = 0;
  float maxZ = 1;
  bool operator==(const GfxViewport&) const = default;
};

// A pixel rectangle, right and bottom exclusive.
struct GfxRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const GfxRect&) const = default;
};

enum class GfxLightType : std::uint32_t { Point = 1, Spot = 2, Directional = 3 };

struct GfxLight {
  GfxLightType type = GfxLightType::Directional;
  GfxColorValue diffuse{1, 1, 1, 0};
  GfxColorValue specular;
  GfxColorValue ambient;
  GfxVector3 position;
  GfxVector3 direction{0, 0, 1};
  float range = 0;
  float falloff = 0;
  float attenuation0 = 0;
  float attenuation1 = 0;
  float attenuation2 = 0;
  float theta = 0;  // inner cone angle of a spot light, radians
  float phi = 0;    // outer cone angle of a spot light, radians
};

struct GfxMaterial {
  GfxColorValue diffuse;
  GfxColorValue ambient;
  GfxColorValue specular;
  GfxColorValue emissive;
  float power = 0;
};

// Surface formats, numbered as Direct3D numbers them.
enum class GfxFormat : std::uint32_t {
  Unknown = 0,
  R8G8B8 = 20,
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  R5G6B5 = 23,
  A4R4G4B4 = 26,
  A8B8G8R8 = 32,  // red, green, blue, alpha in memory: GL's own order, uploaded as it is
  D24S8 = 75,
  Index16 = 101,  // index buffers
  Index32 = 102,
};

// Results of device calls, numbered as Direct3D's result codes so that callers which report
// them by number (the screen's error boxes) see the familiar values.
enum class GfxResult : std::int32_t {
  Ok = 0,
  OutOfVideoMemory = static_cast<std::int32_t>(0x8876017C),
  DeviceLost = static_cast<std::int32_t>(0x88760868),
  DeviceNotReset = static_cast<std::int32_t>(0x88760869),
  NotAvailable = static_cast<std::int32_t>(0x8876086A),
  InvalidCall = static_cast<std::int32_t>(0x8876086C),
};

constexpr bool GfxSucceeded(GfxResult result) { return result == GfxResult::Ok; }

struct GfxSurfaceDesc {
  GfxFormat format = GfxFormat::Unknown;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Pixels read back from a surface: width * height * 4 bytes, R, G, B, A per pixel, rows from the
// top line down.
struct GfxPixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

}  // namespace Platform

// Flexible vertex formats: the bit field that names which elements a vertex holds, decoded into
// the byte layout of one vertex and the GL attributes the generated programs read.
// Depends on nothing.
#pragma once

#include <array>
#include <cstdint>

namespace Platform {

// Bits of a vertex format, numbered as Direct3D numbers them.
enum GfxVertexFormatBits : std::uint32_t {
  kGfxFvfPositionMask = 0x400E,
  kGfxFvfXyz = 0x002,
  kGfxFvfXyzRhw = 0x004,
  kGfxFvfXyzB1 = 0x006,  // a position followed by 1 to 5 blend weights, up to XyzB5 = 0x00E
  kGfxFvfNormal = 0x010,
  kGfxFvfPointSize = 0x020,
  kGfxFvfDiffuse = 0x040,
  kGfxFvfSpecular = 0x080,
  kGfxFvfTexCountMask = 0xF00,
  kGfxFvfTexCountShift = 8,
};
constexpr std::uint32_t GfxFvfTex(std::uint32_t count) { return count << kGfxFvfTexCountShift; }

constexpr std::uint32_t kGfxMaxTexCoordSets = 8;

// The generic attribute numbers the generated programs bind their inputs to.
enum GfxVertexAttribute : std::uint32_t {
  kGfxAttribPosition = 0,
  kGfxAttribNormal = 1,
  kGfxAttribDiffuse = 2,
  kGfxAttribSpecular = 3,
  kGfxAttribPointSize = 4,
  kGfxAttribTexCoord0 = 5,  // set i at kGfxAttribTexCoord0 + i
};

// Where each element of one vertex lies; an offset is meaningful only when the element exists.
struct GfxVertexLayout {
  bool valid = false;  // false: a format no draw can read (no position, unknown bits)
  bool preTransformed = false;
  std::uint32_t blendWeights = 0;
  bool hasNormal = false;
  bool hasPointSize = false;
  bool hasDiffuse = false;
  bool hasSpecular = false;
  std::uint32_t texCoordSets = 0;
  std::array<std::uint32_t, kGfxMaxTexCoordSets> texCoordSizes{};  // floats per set, 1 to 4
  std::uint32_t positionOffset = 0;
  std::uint32_t normalOffset = 0;
  std::uint32_t pointSizeOffset = 0;
  std::uint32_t diffuseOffset = 0;
  std::uint32_t specularOffset = 0;
  std::array<std::uint32_t, kGfxMaxTexCoordSets> texCoordOffsets{};
  std::uint32_t stride = 0;  // bytes of one vertex
};

GfxVertexLayout GfxDecodeVertexFormat(std::uint32_t vertexFormat);

// Kinds of primitive a draw makes of its vertices, numbered as Direct3D numbers them.
enum class GfxPrimitiveType : std::uint32_t {
  PointList = 1,
  LineList = 2,
  LineStrip = 3,
  TriangleList = 4,
  TriangleStrip = 5,
  TriangleFan = 6,
};
// The vertices `count` primitives of the type take; 0 for an unknown type.
std::uint32_t GfxPrimitiveVertexCount(GfxPrimitiveType type, std::uint32_t count);

}  // namespace Platform

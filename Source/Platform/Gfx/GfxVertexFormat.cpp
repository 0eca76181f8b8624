// Decodes vertex formats into byte layouts.
#include "Platform/Gfx/GfxVertexFormat.h"

namespace Platform {
namespace {

// Works out from the bits of a vertex format where each element sits in a vertex, and how many
// vertices a draw's primitives take. The decoder walks the elements in a fixed order with a
// running byte offset, which ends up as the stride. It sets `valid` as its last step, so a layout
// from an early return may be partly filled and must not be used for offsets.
constexpr std::uint32_t kFloat = 4;
constexpr std::uint32_t kPackedColor = 4;
constexpr std::uint32_t kTexCoordSizeShift = 16;

// The two bits per set above bit 16 say how many floats it has: 0 two, 1 three, 2 four, 3 one.
std::uint32_t TexCoordFloats(std::uint32_t vertexFormat, std::uint32_t set) {
  constexpr std::uint32_t kFloats[] = {2, 3, 4, 1};
  // Set 1 reads bits 18 and 19, so 0x40000 gives it three floats; set 7 uses the top two bits of
  // the word.
  return kFloats[(vertexFormat >> (kTexCoordSizeShift + set * 2)) & 3];
}

}  // namespace

GfxVertexLayout GfxDecodeVertexFormat(std::uint32_t vertexFormat) {
  GfxVertexLayout layout;
  const std::uint32_t position = vertexFormat & kGfxFvfPositionMask;
  std::uint32_t at = 0;
  if (position == kGfxFvfXyz) {
    at = 3 * kFloat;
  } else if (position == kGfxFvfXyzRhw) {
    layout.preTransformed = true;
    at = 4 * kFloat;
  } else if (position >= kGfxFvfXyzB1 && position <= 0x00E) {
    layout.blendWeights = (position - kGfxFvfXyz) / 2;
    at = (3 + layout.blendWeights) * kFloat;
  } else {
    return layout;  // no position, or a kind of position no caller uses
  }
  // The order of the calls below is the order in memory, and an absent element takes no space.
  // Position, normal, diffuse and one two-float set (0x152) give offsets 12, 24 and 28 and a
  // stride of 36.
  const auto place = [&at](bool present, std::uint32_t& offset, std::uint32_t bytes) {
    if (!present) return;
    offset = at;
    at += bytes;
  };
  layout.hasNormal = (vertexFormat & kGfxFvfNormal) != 0;
  layout.hasPointSize = (vertexFormat & kGfxFvfPointSize) != 0;
  layout.hasDiffuse = (vertexFormat & kGfxFvfDiffuse) != 0;
  layout.hasSpecular = (vertexFormat & kGfxFvfSpecular) != 0;
  place(layout.hasNormal, layout.normalOffset, 3 * kFloat);
  place(layout.hasPointSize, layout.pointSizeOffset, kFloat);
  place(layout.hasDiffuse, layout.diffuseOffset, kPackedColor);
  place(layout.hasSpecular, layout.specularOffset, kPackedColor);
  layout.texCoordSets = (vertexFormat & kGfxFvfTexCountMask) >> kGfxFvfTexCountShift;
  // The count field can say up to 15, but the arrays hold 8 sets; leaving here keeps the loop
  // inside them.
  if (layout.texCoordSets > kGfxMaxTexCoordSets) return layout;
  for (std::uint32_t set = 0; set < layout.texCoordSets; ++set) {
    layout.texCoordSizes[set] = TexCoordFloats(vertexFormat, set);
    place(true, layout.texCoordOffsets[set], layout.texCoordSizes[set] * kFloat);
  }
  layout.stride = at;
  layout.valid = true;
  return layout;
}

std::uint32_t GfxPrimitiveVertexCount(GfxPrimitiveType type, std::uint32_t count) {
  // Without this, strips and fans of no primitives would still ask for one or two vertices.
  if (count == 0) return 0;
  switch (type) {
    case GfxPrimitiveType::PointList: return count;
    case GfxPrimitiveType::LineList: return count * 2;
    case GfxPrimitiveType::LineStrip: return count + 1;
    case GfxPrimitiveType::TriangleList: return count * 3;
    case GfxPrimitiveType::TriangleStrip:
    case GfxPrimitiveType::TriangleFan: return count + 2;
  }
  return 0;
}

}  // namespace Platform

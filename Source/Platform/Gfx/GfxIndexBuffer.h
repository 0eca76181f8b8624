// An index buffer of the graphics device: buffer storage (GfxBuffer.h) of 16- or 32-bit vertex
// numbers that indexed draws read. Depends on GfxBuffer.
#pragma once

#include <cstdint>

#include "Platform/Gfx/GfxBuffer.h"

namespace Platform {

class GfxDevice;

// One run of an indexed draw: `primitiveCount` primitives from index `startIndex` on.
struct GfxIndexRange {
  std::uint32_t startIndex = 0;
  std::uint32_t primitiveCount = 0;
};

class GfxIndexBuffer : public GfxBuffer {
 public:
  // Made by GfxDevice::CreateIndexBuffer with the format Index16 or Index32; must be freed
  // before its device.
  GfxIndexBuffer(GfxDevice& device, std::uint32_t length, std::uint32_t usage, GfxFormat format,
                 GfxPool pool);
  ~GfxIndexBuffer();

  GfxFormat Format() const { return format_; }
  std::uint32_t IndexSize() const { return format_ == GfxFormat::Index32 ? 4 : 2; }
  std::uint32_t IndexCount() const { return Length() / IndexSize(); }
  // Whether each of `count` indices from index `start` (which must lie inside the buffer) is
  // below `limit`. The buffer's largest index is kept from one unlock to the next, so that the
  // draws of a buffer that does not change mostly scan nothing.
  bool IndicesBelow(std::uint32_t start, std::uint32_t count, std::uint64_t limit) const;

 private:
  std::uint32_t Largest(std::uint32_t start, std::uint32_t count) const;

  GfxDevice& device_;
  GfxFormat format_;
  mutable std::uint32_t largestOfAll_ = 0;
  mutable std::uint64_t largestOfAllAt_ = ~std::uint64_t{0};  // the unlock count it was found at
};

}  // namespace Platform

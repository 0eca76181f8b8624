// Index buffers: their storage, the range check that indexed draws make, and the device
// forgetting them when they go.
#include "Platform/Gfx/GfxIndexBuffer.h"

#include <algorithm>
#include <cstring>

#include "Platform/Gfx/GfxDevice.h"

namespace Platform {
namespace {

// Finds the largest number in a run of indices, so that a draw is checked against its vertex limit
// with one comparison. IndicesBelow first tries the largest of the whole buffer, which it
// remembers, and scans the run itself when that one is too large.
template <class Index>
std::uint32_t LargestOf(const std::uint8_t* bytes, std::uint32_t start, std::uint32_t count) {
  Index largest = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    Index index;
    std::memcpy(&index, bytes + (std::size_t{start} + i) * sizeof(Index), sizeof(Index));
    largest = std::max(largest, index);
  }
  return largest;
}

}  // namespace

GfxIndexBuffer::GfxIndexBuffer(GfxDevice& device, std::uint32_t length, std::uint32_t usage,
                               GfxFormat format, GfxPool pool)
    : GfxBuffer(length, usage, pool), device_(device), format_(format) {}

GfxIndexBuffer::~GfxIndexBuffer() { device_.ForgetIndexBuffer(this); }

std::uint32_t GfxIndexBuffer::Largest(std::uint32_t start, std::uint32_t count) const {
  return format_ == GfxFormat::Index32 ? LargestOf<std::uint32_t>(Bytes(), start, count)
                                       : LargestOf<std::uint16_t>(Bytes(), start, count);
}

bool GfxIndexBuffer::IndicesBelow(std::uint32_t start, std::uint32_t count,
                                  std::uint64_t limit) const {
  if (count == 0) return true;
  // A changed unlock count means the contents may have changed, so the kept value is found again.
  if (largestOfAllAt_ != UnlockCount()) {
    largestOfAll_ = Largest(0, IndexCount());
    largestOfAllAt_ = UnlockCount();
  }
  // With 900 the largest of all and a limit of 500, a run that reaches 499 still passes by its own
  // scan.
  return largestOfAll_ < limit || Largest(start, count) < limit;
}

}  // namespace Platform

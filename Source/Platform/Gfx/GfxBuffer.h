// The storage that vertex and index buffers share: a CPU copy that locks hand out, mirrored into
// a GL buffer on unlock. The copy makes read locks and no-overwrite locks behave as Direct3D's do
// and lets the contents survive a device reset in every memory class.
// Depends on GfxTypes; GL only in its source.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Gfx/GfxTypes.h"

namespace Platform {

// Memory classes and usage bits, numbered as Direct3D numbers them.
enum class GfxPool : std::uint32_t { Default = 0, Managed = 1, SystemMemory = 2 };
enum GfxUsage : std::uint32_t {
  kGfxUsageRenderTarget = 0x1,
  kGfxUsageWriteOnly = 0x8,
  kGfxUsageDynamic = 0x200,
};
enum GfxLockFlags : std::uint32_t {
  kGfxLockReadOnly = 0x10,
  kGfxLockNoOverwrite = 0x1000,
  kGfxLockDiscard = 0x2000,
};

class GfxBuffer {
 public:
  GfxBuffer(const GfxBuffer&) = delete;
  GfxBuffer& operator=(const GfxBuffer&) = delete;

  // Locks `size` bytes from `offset` (size 0: to the end); one lock at a time. A discarding
  // lock leaves the bytes outside its range undefined, as Direct3D's does.
  GfxResult Lock(std::uint32_t offset, std::uint32_t size, void** data, std::uint32_t flags);
  GfxResult Unlock();

  std::uint32_t Length() const { return static_cast<std::uint32_t>(bytes_.size()); }
  std::uint32_t Usage() const { return usage_; }
  GfxPool Pool() const { return pool_; }
  std::uint32_t GlName() const { return glBuffer_; }

 protected:
  GfxBuffer(std::uint32_t length, std::uint32_t usage, GfxPool pool);
  ~GfxBuffer();
  // The CPU copy, which holds what the GL buffer holds outside a lock.
  const std::uint8_t* Bytes() const { return bytes_.data(); }
  // Counts the unlocks, so that what is worked out from the contents can be kept until the next.
  std::uint64_t UnlockCount() const { return unlocks_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint32_t usage_;
  GfxPool pool_;
  std::uint32_t glBuffer_ = 0;
  bool locked_ = false;
  std::uint64_t unlocks_ = 0;
  std::uint32_t lockOffset_ = 0;
  std::uint32_t lockSize_ = 0;
  std::uint32_t lockFlags_ = 0;
};

}  // namespace Platform

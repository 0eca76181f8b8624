// Buffer locks over a CPU copy, uploaded to GL on unlock.
#include "Platform/Gfx/GfxBuffer.h"

#include "Platform/Gfx/GfxGl.h"

namespace Platform {

GfxBuffer::GfxBuffer(std::uint32_t length, std::uint32_t usage, GfxPool pool)
    : bytes_(length), usage_(usage), pool_(pool) {
  GLuint name = 0;
  glGenBuffers(1, &name);
  glBuffer_ = name;
  // Buffers are filled through the array target whatever they hold: the element target
  // belongs to the vertex array object bound at the time.
  glBindBuffer(GL_ARRAY_BUFFER, glBuffer_);
  glBufferData(GL_ARRAY_BUFFER, length, nullptr,
               (usage & kGfxUsageDynamic) != 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

GfxBuffer::~GfxBuffer() {
  GLuint name = glBuffer_;
  glDeleteBuffers(1, &name);
}

GfxResult GfxBuffer::Lock(std::uint32_t offset, std::uint32_t size, void** data,
                          std::uint32_t flags) {
  if (data == nullptr || locked_ || offset > Length()) return GfxResult::InvalidCall;
  if (size == 0) size = Length() - offset;
  if (size > Length() - offset) return GfxResult::InvalidCall;
  locked_ = true;
  lockOffset_ = offset;
  lockSize_ = size;
  lockFlags_ = flags;
  *data = bytes_.data() + offset;
  return GfxResult::Ok;
}

GfxResult GfxBuffer::Unlock() {
  if (!locked_) return GfxResult::InvalidCall;
  locked_ = false;
  ++unlocks_;
  if ((lockFlags_ & kGfxLockReadOnly) != 0 || lockSize_ == 0) return GfxResult::Ok;
  glBindBuffer(GL_ARRAY_BUFFER, glBuffer_);
  // Orphaning the old storage keeps draws still reading it from stalling the upload; what lies
  // outside the locked range is undefined after a discard, so only that range goes up.
  if ((lockFlags_ & kGfxLockDiscard) != 0)
    glBufferData(GL_ARRAY_BUFFER, Length(), nullptr, GL_DYNAMIC_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, lockOffset_, lockSize_, bytes_.data() + lockOffset_);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return GfxResult::Ok;
}

}  // namespace Platform

// Vertex buffer locks over a CPU copy, uploaded to GL on unlock.
#include "Platform/Gfx/GfxVertexBuffer.h"

#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxGl.h"

namespace Platform {

GfxVertexBuffer::GfxVertexBuffer(GfxDevice& device, std::uint32_t length, std::uint32_t usage,
                                 std::uint32_t vertexFormat, GfxPool pool)
    : device_(device), bytes_(length), usage_(usage), vertexFormat_(vertexFormat), pool_(pool) {
  GLuint name = 0;
  glGenBuffers(1, &name);
  glBuffer_ = name;
  glBindBuffer(GL_ARRAY_BUFFER, glBuffer_);
  glBufferData(GL_ARRAY_BUFFER, length, nullptr,
               (usage & kGfxUsageDynamic) != 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

GfxVertexBuffer::~GfxVertexBuffer() {
  device_.ForgetVertexBuffer(this);
  GLuint name = glBuffer_;
  glDeleteBuffers(1, &name);
}

GfxResult GfxVertexBuffer::Lock(std::uint32_t offset, std::uint32_t size, void** data,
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

GfxResult GfxVertexBuffer::Unlock() {
  if (!locked_) return GfxResult::InvalidCall;
  locked_ = false;
  if ((lockFlags_ & kGfxLockReadOnly) != 0 || lockSize_ == 0) return GfxResult::Ok;
  glBindBuffer(GL_ARRAY_BUFFER, glBuffer_);
  if ((lockFlags_ & kGfxLockDiscard) != 0) {
    // Orphan the old storage so that draws still reading it do not stall the upload.
    glBufferData(GL_ARRAY_BUFFER, Length(), nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, Length(), bytes_.data());
  } else {
    glBufferSubData(GL_ARRAY_BUFFER, lockOffset_, lockSize_, bytes_.data() + lockOffset_);
  }
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  return GfxResult::Ok;
}

}  // namespace Platform

// A vertex buffer of the graphics device: buffer storage (GfxBuffer.h) that also names the
// vertex format it was made for. Depends on GfxBuffer.
#pragma once

#include <cstdint>

#include "Platform/Gfx/GfxBuffer.h"

namespace Platform {

class GfxDevice;

class GfxVertexBuffer : public GfxBuffer {
 public:
  // Made by GfxDevice::CreateVertexBuffer; must be freed before its device.
  GfxVertexBuffer(GfxDevice& device, std::uint32_t length, std::uint32_t usage,
                  std::uint32_t vertexFormat, GfxPool pool);
  ~GfxVertexBuffer();

  std::uint32_t VertexFormat() const { return vertexFormat_; }

 private:
  GfxDevice& device_;
  std::uint32_t vertexFormat_;
};

}  // namespace Platform

// Vertex buffers: their storage, and the device forgetting them when they go.
#include "Platform/Gfx/GfxVertexBuffer.h"

#include "Platform/Gfx/GfxDevice.h"

namespace Platform {

GfxVertexBuffer::GfxVertexBuffer(GfxDevice& device, std::uint32_t length, std::uint32_t usage,
                                 std::uint32_t vertexFormat, GfxPool pool)
    : GfxBuffer(length, usage, pool), device_(device), vertexFormat_(vertexFormat) {}

GfxVertexBuffer::~GfxVertexBuffer() { device_.ForgetVertexBuffer(this); }

}  // namespace Platform

// The GL side of drawing: the program cache, the buffer that carries vertices drawn from the
// caller's memory, and shadows of the program, vertex attributes and uniforms GL holds, so that
// a draw makes only the calls its changes need. Owned by the device; needs its context current.
// Depends on GfxProgramCache and GfxVertexFormat.
#pragma once

#include <cstdint>

#include "Platform/Gfx/GfxFixedUniforms.h"
#include "Platform/Gfx/GfxProgramCache.h"
#include "Platform/Gfx/GfxVertexFormat.h"

namespace Platform {

class GfxPipeline {
 public:
  // The most bytes one draw can stream.
  static constexpr std::uint32_t kStreamBytes = 4 * 1024 * 1024;

  GfxPipeline();
  ~GfxPipeline();
  GfxPipeline(const GfxPipeline&) = delete;
  GfxPipeline& operator=(const GfxPipeline&) = delete;

  // Makes the key's program current with the uniforms; false when it cannot be built.
  bool UseProgram(const GfxShaderKey& key, const GfxUniformArray& uniforms);
  // Points the vertex attributes at `buffer` from byte `offset` on.
  void BindVertices(std::uint32_t buffer, std::uint32_t offset, std::uint32_t stride,
                    const GfxVertexLayout& layout, std::uint32_t vertexFormat);
  // Copies `bytes` of vertices into the stream buffer and binds them; answers the number of
  // the first vertex there.
  std::uint32_t StreamVertices(const void* data, std::uint32_t bytes, std::uint32_t stride,
                               const GfxVertexLayout& layout, std::uint32_t vertexFormat);

  std::uint64_t ProgramsGenerated() const { return programs_.Generated(); }
  const std::string& LastProgramError() const { return programs_.LastError(); }

 private:
  GfxProgramCache programs_;
  std::uint32_t currentProgram_ = 0;
  GfxShaderKey lastKey_;
  GfxProgram* lastProgram_ = nullptr;  // the cache's entry for lastKey_ (entries never move)
  std::uint32_t streamBuffer_ = 0;
  std::uint32_t streamCursor_ = 0;
  // What the attributes point at now.
  std::uint32_t boundBuffer_ = 0;
  std::uint32_t boundOffset_ = 0;
  std::uint32_t boundStride_ = 0;
  std::uint32_t boundFormat_ = 0;
  bool attributesKnown_ = false;
};

}  // namespace Platform

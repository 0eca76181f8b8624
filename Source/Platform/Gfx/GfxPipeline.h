// The GL side of drawing: the program cache, the uniform commit, one vertex array object per
// vertex buffer and vertex format, and the buffer that carries vertices drawn from the caller's
// memory, with shadows of what GL holds so that a draw makes only the calls its changes need.
// Made without caching, it makes every call on every draw. Owned by the device; needs its
// context current. Depends on GfxProgramCache and GfxVertexFormat; private to the device.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "Platform/Gfx/GfxFixedUniforms.h"
#include "Platform/Gfx/GfxProgramCache.h"
#include "Platform/Gfx/GfxVertexFormat.h"

namespace Platform {

class GfxPipeline {
 public:
  // The most bytes one draw can stream.
  static constexpr std::uint32_t kStreamBytes = 4 * 1024 * 1024;

  explicit GfxPipeline(bool caching);
  ~GfxPipeline();
  GfxPipeline(const GfxPipeline&) = delete;
  GfxPipeline& operator=(const GfxPipeline&) = delete;

  // Makes the draw's program current with its uniforms. `keyParts` and `uniformRanges` name
  // what changed since the last draw; only those are made again. False when the program cannot
  // be built.
  bool UseProgram(const GfxShaderKeyInputs& keyInputs, std::uint32_t keyParts,
                  const GfxUniformInputs& uniformInputs, std::uint32_t uniformRanges);
  const GfxShaderKey& Key() const { return key_; }
  // Points the vertex attributes at `buffer` from byte `offset` on; answers the number of the
  // vertex at `offset` as the attributes see it.
  std::uint32_t BindVertices(std::uint32_t buffer, std::uint32_t offset, std::uint32_t stride,
                             const GfxVertexLayout& layout, std::uint32_t vertexFormat);
  // Makes `buffer` the index buffer of the vertex array object bound by BindVertices.
  void BindIndices(std::uint32_t buffer);
  // Copies `bytes` of vertices into the stream buffer and binds them; answers the number of
  // the first vertex there.
  std::uint32_t StreamVertices(const void* data, std::uint32_t bytes, std::uint32_t stride,
                               const GfxVertexLayout& layout, std::uint32_t vertexFormat);
  // Drops the vertex array objects of a vertex buffer that is going away, and what is known of
  // an index buffer that is.
  void ForgetBuffer(std::uint32_t buffer);

  // Draws one triangle over the viewport with the program of a blend fold of `quads`, placed
  // at `placements`, over a target holding `start`. False when the program cannot be built.
  bool DrawBlendFold(const std::vector<GfxFoldQuad>& quads,
                     const std::vector<GfxFoldPlacement>& placements, GfxColor start);

  void SetDumpFolder(std::string folder) { programs_.SetDumpFolder(std::move(folder)); }
  std::uint64_t ProgramsGenerated() const { return programs_.Generated(); }
  const std::string& LastProgramError() const { return programs_.LastError(); }

 private:
  // What a vertex array object is made for: a buffer, the format and stride of its vertices,
  // and where in a vertex the attributes start.
  struct VertexArrayKey {
    std::uint32_t buffer = 0;
    std::uint32_t vertexFormat = 0;
    std::uint32_t stride = 0;
    std::uint32_t byteInVertex = 0;
    bool operator==(const VertexArrayKey&) const = default;
  };
  struct VertexArrayKeyHash {
    std::size_t operator()(const VertexArrayKey& key) const;
  };

  // Brings the program's copy of the ranges named by `ranges` up to date.
  void SendUniforms(GfxProgram& program, std::uint32_t ranges);
  void BindVertexArray(std::uint32_t name);

  bool caching_;
  GfxProgramCache programs_;
  GfxShaderKey key_;
  GfxProgram* program_ = nullptr;        // the cache's entry for key_ (entries never move)
  GfxProgram* syncedProgram_ = nullptr;  // the program whose uniforms the last draw completed
  std::uint32_t currentProgram_ = 0;
  GfxUniformArray uniforms_{};
  std::array<std::uint32_t, kGfxUniformRangeCount> rangeGenerations_{};
  std::uint32_t streamBuffer_ = 0;
  std::uint32_t streamCursor_ = 0;
  std::unordered_map<VertexArrayKey, std::uint32_t, VertexArrayKeyHash> vertexArrays_;
  std::uint32_t scratchArray_ = 0;  // respecified on every draw when caching is off
  std::uint32_t emptyArray_ = 0;    // no attributes: for programs that make their own corners
  std::uint32_t boundArray_ = 0;
  // The index buffer each vertex array object holds, where one has been bound.
  std::unordered_map<std::uint32_t, std::uint32_t> indicesOfArray_;
  VertexArrayKey lastArrayKey_;  // the last one looked up, and its object (0: none)
  std::uint32_t lastArray_ = 0;
};

}  // namespace Platform

// Drawing: each draw builds the key of the fixed-function state that shapes its program,
// gathers the uniforms, and hands vertices, program and textures to GL.
#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxGl.h"
#include "Platform/Gfx/GfxGlState.h"
#include "Platform/Gfx/GfxPipeline.h"
#include "Platform/Gfx/GfxShaderGen.h"
#include "Platform/Gfx/GfxShaderKey.h"
#include "Platform/Gfx/GfxTexture.h"

namespace Platform {
namespace {

// Turns the device's draw calls into GL draws. The draws from bound buffers first check that
// everything they would read lies inside those buffers, then all the vertex draws meet in
// DrawVertices, which picks the program, binds textures, commits fixed state, binds or streams the
// vertices and issues the GL call. State changes made between draws arrive as dirty bits for key
// parts and uniform ranges, which DrawVertices hands to the pipeline and clears. DrawBlendFold
// goes to the pipeline by a path of its own and leaves the fixed state marked dirty for the draw
// after it.
GLenum GlMode(GfxPrimitiveType type) {
  switch (type) {
    case GfxPrimitiveType::PointList: return GL_POINTS;
    case GfxPrimitiveType::LineList: return GL_LINES;
    case GfxPrimitiveType::LineStrip: return GL_LINE_STRIP;
    case GfxPrimitiveType::TriangleList: return GL_TRIANGLES;
    case GfxPrimitiveType::TriangleStrip: return GL_TRIANGLE_STRIP;
    case GfxPrimitiveType::TriangleFan: return GL_TRIANGLE_FAN;
  }
  // Reached only by a value outside the cases above, which is then drawn as a triangle list.
  return GL_TRIANGLES;
}

// The shader key only needs to know how a stage samples, so every texture that is not a cube
// counts as flat.
GfxStageTextureKind KindOf(const GfxBaseTexture* texture) {
  if (texture == nullptr) return GfxStageTextureKind::None;
  return texture->Kind() == GfxTextureKind::Cube ? GfxStageTextureKind::Cube
                                                 : GfxStageTextureKind::Flat;
}

}  // namespace

GfxResult GfxDevice::DrawPrimitive(GfxPrimitiveType type, std::uint32_t startVertex,
                                   std::uint32_t primitiveCount) {
  const GfxVertexLayout layout = GfxDecodeVertexFormat(vertexFormat_);
  if (streamBuffer_ == nullptr || !layout.valid) return GfxResult::InvalidCall;
  // A stream stride of 0 stands for tightly packed vertices, so the layout's own size is used.
  const std::uint32_t stride = streamStride_ != 0 ? streamStride_ : layout.stride;
  const std::uint64_t vertices = GfxPrimitiveVertexCount(type, primitiveCount);
  // One past the last byte read, in 64 bits so that large arguments cannot wrap round and pass.
  // Two listed triangles from vertex 10 with a stride of 24 and no offset give (10 + 6) * 24 =
  // 384.
  const std::uint64_t end = streamOffset_ + (std::uint64_t{startVertex} + vertices) * stride;
  // A stride below the layout's size would let the last vertex's attributes run past the end
  // computed above.
  if (stride < layout.stride || end > streamBuffer_->Length()) return GfxResult::InvalidCall;
  // Tested after the checks, so an ill-formed call is refused even when it would draw nothing.
  if (vertices == 0) return GfxResult::Ok;
  return DrawVertices(type, static_cast<std::uint32_t>(vertices), layout, nullptr, startVertex,
                      stride);
}

GfxResult GfxDevice::DrawIndexedPrimitive(GfxPrimitiveType type, std::uint32_t baseVertex,
                                          std::uint32_t minIndex, std::uint32_t vertexCount,
                                          std::uint32_t startIndex, std::uint32_t primitiveCount) {
  // A plain indexed draw is one range, so it passes the same checks as a list of them.
  const GfxIndexRange range{startIndex, primitiveCount};
  return DrawIndexedRanges(type, baseVertex, minIndex, vertexCount, {&range, 1});
}

GfxResult GfxDevice::DrawIndexedRanges(GfxPrimitiveType type, std::uint32_t baseVertex,
                                       std::uint32_t minIndex, std::uint32_t vertexCount,
                                       std::span<const GfxIndexRange> ranges) {
  const GfxVertexLayout layout = GfxDecodeVertexFormat(vertexFormat_);
  if (streamBuffer_ == nullptr || indexBuffer_ == nullptr || !layout.valid) {
    return GfxResult::InvalidCall;
  }
  const std::uint32_t stride = streamStride_ != 0 ? streamStride_ : layout.stride;
  // Indices count from baseVertex and are promised to lie in minIndex up to minIndex +
  // vertexCount. With base 100, minIndex 4 and 20 vertices, the buffer must hold 124 vertices.
  const std::uint64_t vertexEnd = std::uint64_t{baseVertex} + minIndex + vertexCount;
  if (stride < layout.stride || streamOffset_ + vertexEnd * stride > streamBuffer_->Length()) {
    return GfxResult::InvalidCall;
  }
  std::uint64_t allIndices = 0;
  for (const GfxIndexRange& range : ranges) {
    const std::uint64_t indices = GfxPrimitiveVertexCount(type, range.primitiveCount);
    // Has to come before the index scan below, which would otherwise be asked about indices beyond
    // the buffer.
    if (std::uint64_t{range.startIndex} + indices > indexBuffer_->IndexCount()) {
      return GfxResult::InvalidCall;
    }
    // GL reads whatever an index names, so one past the promised range is refused here.
    if (!indexBuffer_->IndicesBelow(range.startIndex, static_cast<std::uint32_t>(indices),
                                    std::uint64_t{minIndex} + vertexCount)) {
      return GfxResult::InvalidCall;
    }
    allIndices += indices;
  }
  // The sum only decides whether there is anything to draw: with ranges given, DrawVertices takes
  // its counts from the ranges themselves.
  if (allIndices == 0) return GfxResult::Ok;
  return DrawVertices(type, static_cast<std::uint32_t>(allIndices), layout, nullptr, baseVertex,
                      stride, ranges);
}

GfxResult GfxDevice::DrawPrimitiveUP(GfxPrimitiveType type, std::uint32_t primitiveCount,
                                     const void* vertexData, std::uint32_t vertexStride) {
  const GfxVertexLayout layout = GfxDecodeVertexFormat(vertexFormat_);
  // Runs ahead of the checks, so a refused call resets stream 0 as well. Callers have to set their
  // vertex buffer again after a draw from memory.
  SetStreamSource(0, nullptr, 0, 0);
  if (vertexData == nullptr || !layout.valid || vertexStride < layout.stride) {
    return GfxResult::InvalidCall;
  }
  const std::uint32_t vertices = GfxPrimitiveVertexCount(type, primitiveCount);
  if (vertices == 0) return GfxResult::Ok;
  // The start vertex of 0 is a placeholder, because DrawVertices replaces it with the place where
  // the data was streamed.
  return DrawVertices(type, vertices, layout, vertexData, 0, vertexStride);
}

// Stage 0 gives the texel as it is (a white quad's diffuse times the texel, or the texel alone),
// no later stage runs, and neither alpha test nor fog changes a fragment.
bool GfxDevice::DrawsPlainTexels() const {
  const auto stage = [this](std::uint32_t index, GfxTextureStageState state) {
    return GetTextureStageState(index, state);
  };
  // The first argument must equal the texture argument exactly. With Modulate the second argument
  // is not looked at, so the caller has to see to it that the diffuse factor is white.
  const auto plain = [&](GfxTextureStageState op, GfxTextureStageState arg1) {
    const std::uint32_t value = stage(0, op);
    return (value == static_cast<std::uint32_t>(GfxTextureOp::Modulate) ||
            value == static_cast<std::uint32_t>(GfxTextureOp::SelectArg1)) &&
           stage(0, arg1) == kGfxArgTexture;
  };
  return plain(GfxTextureStageState::ColorOp, GfxTextureStageState::ColorArg1) &&
         plain(GfxTextureStageState::AlphaOp, GfxTextureStageState::AlphaArg1) &&
         stage(1, GfxTextureStageState::ColorOp) ==
             static_cast<std::uint32_t>(GfxTextureOp::Disable) &&
         GetRenderState(GfxRenderState::AlphaTestEnable) == 0 &&
         GetRenderState(GfxRenderState::FogEnable) == 0;
}

// Draws into a render target texture only, never the back buffer. It is all or nothing: every quad
// is checked and placed before any GL state is touched.
GfxResult GfxDevice::DrawBlendFold(const std::vector<GfxFoldQuad>& quads, GfxColor start) {
  const GfxBaseTexture* texture = textures_[0];
  if (quads.empty() || quads.size() > kGfxMaxFoldQuads || renderTarget_ == nullptr ||
      texture == nullptr || texture->Kind() == GfxTextureKind::Cube || !DrawsPlainTexels()) {
    return GfxResult::InvalidCall;
  }
  for (const GfxFoldQuad& quad : quads) {
    if (quad.repeats > kGfxMaxFoldRepeats) return GfxResult::InvalidCall;
  }
  // The refusals above are reported even while the device is lost; a quad that cannot be placed is
  // not, since placement comes later.
  if (lost_) return GfxResult::Ok;
  // Vectors are rows multiplied from the left, so world is applied first and projection last.
  const GfxMatrix worldViewProjection = Base::Multiply(Base::Multiply(world_, view_), projection_);
  std::vector<GfxFoldPlacement> placements(quads.size());
  for (std::size_t i = 0; i < quads.size(); ++i) {
    if (!GfxPlaceFoldQuad(quads[i], worldViewProjection, viewport_, placements[i])) {
      return GfxResult::InvalidCall;
    }
  }
  BindStageTexture(0);
  // The program does the blending; the pass only writes, within the scissor and write masks.
  GfxGlFixedState fixed = GfxFixedStateFromRenderStates(renderStates_, scissorRect_);
  fixed.depthTest = false;
  fixed.depthWrite = false;
  fixed.blend = false;
  fixed.cullFace = false;
  fixed.stencilTest = false;
  gl_->SetViewport(viewport_);
  gl_->Apply(fixed);
  fixedStateDirty_ = true;  // the next draw commits the render states' own
  if (!pipeline_->DrawBlendFold(quads, placements, start)) return GfxResult::InvalidCall;
  ++counters_.draws;
  return GfxResult::Ok;
}

// Blocks until GL has completed every command issued so far, so it stalls the caller.
void GfxDevice::Finish() { glFinish(); }

const std::string& GfxDevice::LastProgramError() const { return pipeline_->LastProgramError(); }

// The common end of the vertex draws, which relies on its callers for the bounds checks. Non-null
// vertexData is streamed and startVertex ignored; otherwise the bound stream buffer is used.
// Non-empty ranges make the draw indexed, and startVertex then serves as the base vertex.
GfxResult GfxDevice::DrawVertices(GfxPrimitiveType type, std::uint32_t vertexCount,
                                  const GfxVertexLayout& layout, const void* vertexData,
                                  std::uint32_t startVertex, std::uint32_t stride,
                                  std::span<const GfxIndexRange> ranges) {
  if (lost_) return GfxResult::Ok;  // a lost device draws nothing and says nothing
  // Without caching everything counts as changed, so each draw rebuilds the whole key and all
  // uniforms.
  if (!caching_) {
    dirtyUniforms_ = kGfxAllUniformRanges;
    dirtyKeyParts_ = kGfxAllKeyParts;
  }

  GfxShaderKeyInputs keyInputs;
  keyInputs.layout = &layout;
  keyInputs.renderStates = &renderStates_;
  keyInputs.stageStates = &stageStates_;
  GfxUniformInputs uniformInputs{&renderStates_, &stageStates_,       &world_,    &view_,
                                 &projection_,   &textureTransforms_, &material_, &viewport_};
  // When neither the key nor a light uniform is due, the scan is skipped and the light count stays
  // 0, which makes GfxGatherUniforms pass over the lights.
  if (dirtyKeyParts_ != 0 || (dirtyUniforms_ & kGfxLightRanges) != 0) {
    for (std::uint32_t index = 0;
         index < lights_.size() && keyInputs.lightCount < kGfxMaxActiveLights; ++index) {
      // Enabled lights are packed together: if only lights 1 and 4 are on, they take slots 0 and
      // 1. Those past kGfxMaxActiveLights are dropped.
      if (!lightEnabled_[index]) continue;
      keyInputs.lightTypes[keyInputs.lightCount] = lights_[index].type;
      uniformInputs.lights[keyInputs.lightCount] = &lights_[index];
      ++keyInputs.lightCount;
    }
    uniformInputs.lightCount = keyInputs.lightCount;
  }
  uniformInputs.bottomUp = DrawsBottomUp();
  if ((dirtyKeyParts_ & kGfxKeyStages) != 0) {
    for (std::uint32_t stage = 0; stage < kGfxTextureStages; ++stage) {
      keyInputs.textures[stage] = KindOf(textures_[stage]);
    }
  }
  const bool ready =
      pipeline_->UseProgram(keyInputs, dirtyKeyParts_, uniformInputs, dirtyUniforms_);
  // The pipeline has been given the pending changes, so both masks are cleared whether or not it
  // came up with a program.
  dirtyKeyParts_ = 0;
  dirtyUniforms_ = 0;
  if (!ready) return GfxResult::InvalidCall;
  const GfxShaderKey& key = pipeline_->Key();
  // Only stages the key samples are bound, so a texture set on a stage the program ignores costs
  // nothing here.
  for (std::uint32_t stage = 0; stage < key.StageCount(); ++stage) {
    if (key.Stage(stage).texture != GfxStageTextureKind::None) BindStageTexture(stage);
  }
  // After the binding, which uploads changed texels: their alpha is known from then on.
  CommitFixedState(GfxFragmentAlphaIsOne(key, textures_[0] != nullptr && textures_[0]->Opaque()));

  std::uint32_t first = startVertex;
  if (vertexData != nullptr) {
    // Multiplied in 64 bits and compared with the stream's capacity before it is narrowed.
    const std::uint64_t bytes = std::uint64_t{vertexCount} * stride;
    if (bytes > GfxPipeline::kStreamBytes) return GfxResult::InvalidCall;
    first = pipeline_->StreamVertices(vertexData, static_cast<std::uint32_t>(bytes), stride, layout,
                                      vertexFormat_);
  } else {
    // BindVertices returns a number to add to the start vertex, whereas StreamVertices above
    // returns the first vertex outright.
    first += pipeline_->BindVertices(streamBuffer_->GlName(), streamOffset_, stride, layout,
                                     vertexFormat_);
  }
  if (!ranges.empty()) {
    pipeline_->BindIndices(indexBuffer_->GlName());
    const GLenum indexType =
        indexBuffer_->Format() == GfxFormat::Index32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    // With an index buffer bound, GL takes the start as a byte offset dressed up as a pointer:
    // index 300 of 2-byte indices becomes 600.
    const auto startByte = [this](const GfxIndexRange& range) {
      return reinterpret_cast<const void*>(std::uintptr_t{range.startIndex} *
                                           indexBuffer_->IndexSize());
    };
    // Ranges of no indices are left out: Mesa drops the draws after one such.
    multiDraw_.counts.clear();
    // The arrays are members and clearing keeps their capacity, so repeated draws need not
    // allocate again.
    multiDraw_.starts.clear();
    for (const GfxIndexRange& range : ranges) {
      const auto count = static_cast<GLsizei>(GfxPrimitiveVertexCount(type, range.primitiveCount));
      if (count == 0) continue;
      multiDraw_.counts.push_back(count);
      multiDraw_.starts.push_back(startByte(range));
    }
    const auto drawCount = static_cast<GLsizei>(multiDraw_.counts.size());
    // At least one range is left here, because DrawIndexedRanges returns early when all of them
    // are empty.
    if (drawCount == 1) {
      glDrawElementsBaseVertex(GlMode(type), multiDraw_.counts[0], indexType, multiDraw_.starts[0],
                               static_cast<GLint>(first));
    } else {
      // GL wants a base vertex for each draw, though all ranges of a call share the same one.
      multiDraw_.baseVertices.assign(multiDraw_.counts.size(), static_cast<GLint>(first));
      glMultiDrawElementsBaseVertex(GlMode(type), multiDraw_.counts.data(), indexType,
                                    multiDraw_.starts.data(), drawCount,
                                    multiDraw_.baseVertices.data());
    }
  } else {
    glDrawArrays(GlMode(type), static_cast<GLint>(first), static_cast<GLsizei>(vertexCount));
  }
  // A call counts as one draw, however many ranges it sent.
  ++counters_.draws;
  return GfxResult::Ok;
}

}  // namespace Platform

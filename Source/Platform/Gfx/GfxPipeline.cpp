// Programs, vertex attributes and the stream buffer on the GL side.
#include "Platform/Gfx/GfxPipeline.h"

#include <algorithm>
#include <cstring>

#include "Platform/Gfx/GfxGl.h"

namespace Platform {
namespace {

const void* ByteOffset(std::uint32_t offset) {
  return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset));
}

void SetAttribute(std::uint32_t index, bool present, GLint size, GLenum type, bool normalised,
                  std::uint32_t stride, std::uint32_t offset) {
  if (!present) {
    glDisableVertexAttribArray(index);
    return;
  }
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, size, type, normalised ? GL_TRUE : GL_FALSE,
                        static_cast<GLsizei>(stride), ByteOffset(offset));
}

}  // namespace

GfxPipeline::GfxPipeline() {
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  streamBuffer_ = buffer;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, kStreamBytes, nullptr, GL_STREAM_DRAW);
}

GfxPipeline::~GfxPipeline() {
  GLuint buffer = streamBuffer_;
  glDeleteBuffers(1, &buffer);
  if (currentProgram_ != 0) glUseProgram(0);
}

bool GfxPipeline::UseProgram(const GfxShaderKey& key, const GfxUniformArray& uniforms) {
  // Runs of draws with one key are the common case; they skip the cache lookup.
  if (lastProgram_ == nullptr || !(key == lastKey_)) {
    lastProgram_ = &programs_.Get(key);
    lastKey_ = key;
  }
  GfxProgram& program = *lastProgram_;
  if (program.name == 0) return false;
  if (program.name != currentProgram_) {
    glUseProgram(program.name);
    currentProgram_ = program.name;
  }
  // Only the run of elements that changed is sent; a draw usually changes a light or a
  // matrix, not the whole array.
  for (std::uint32_t slot = 0; slot < kGfxUniformCount;) {
    if (program.uniformLocations[slot] < 0 ||
        (program.uniformsKnown && program.uniforms[slot] == uniforms[slot])) {
      ++slot;
      continue;
    }
    std::uint32_t end = slot + 1;
    while (end < kGfxUniformCount && program.uniformLocations[end] ==
                                         program.uniformLocations[end - 1] + 1 &&
           !(program.uniformsKnown && program.uniforms[end] == uniforms[end])) {
      ++end;
    }
    glUniform4fv(program.uniformLocations[slot], static_cast<GLsizei>(end - slot),
                 uniforms[slot].data());
    std::copy(uniforms.begin() + slot, uniforms.begin() + end, program.uniforms.begin() + slot);
    slot = end;
  }
  program.uniformsKnown = true;
  return true;
}

void GfxPipeline::BindVertices(std::uint32_t buffer, std::uint32_t offset, std::uint32_t stride,
                               const GfxVertexLayout& layout, std::uint32_t vertexFormat) {
  if (attributesKnown_ && boundBuffer_ == buffer && boundOffset_ == offset &&
      boundStride_ == stride && boundFormat_ == vertexFormat) {
    return;
  }
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const GLint positionSize = layout.preTransformed ? 4 : 3;
  SetAttribute(kGfxAttribPosition, true, positionSize, GL_FLOAT, false, stride,
               offset + layout.positionOffset);
  SetAttribute(kGfxAttribNormal, layout.hasNormal, 3, GL_FLOAT, false, stride,
               offset + layout.normalOffset);
  SetAttribute(kGfxAttribPointSize, layout.hasPointSize, 1, GL_FLOAT, false, stride,
               offset + layout.pointSizeOffset);
  // Packed colours are stored blue, green, red, alpha in memory.
  SetAttribute(kGfxAttribDiffuse, layout.hasDiffuse, GL_BGRA, GL_UNSIGNED_BYTE, true, stride,
               offset + layout.diffuseOffset);
  SetAttribute(kGfxAttribSpecular, layout.hasSpecular, GL_BGRA, GL_UNSIGNED_BYTE, true, stride,
               offset + layout.specularOffset);
  for (std::uint32_t set = 0; set < kGfxMaxTexCoordSets; ++set) {
    SetAttribute(kGfxAttribTexCoord0 + set, set < layout.texCoordSets,
                 static_cast<GLint>(layout.texCoordSizes[set]), GL_FLOAT, false, stride,
                 offset + layout.texCoordOffsets[set]);
  }
  boundBuffer_ = buffer;
  boundOffset_ = offset;
  boundStride_ = stride;
  boundFormat_ = vertexFormat;
  attributesKnown_ = true;
}

std::uint32_t GfxPipeline::StreamVertices(const void* data, std::uint32_t bytes,
                                          std::uint32_t stride, const GfxVertexLayout& layout,
                                          std::uint32_t vertexFormat) {
  // Vertices start on a whole vertex, so that the attributes keep pointing at byte 0 and only
  // the first vertex number changes from draw to draw.
  // The store is renewed when it fills, so drawing never waits for GL to finish with it.
  std::uint32_t at = (streamCursor_ + stride - 1) / stride * stride;
  glBindBuffer(GL_ARRAY_BUFFER, streamBuffer_);
  if (at + bytes > kStreamBytes) {
    glBufferData(GL_ARRAY_BUFFER, kStreamBytes, nullptr, GL_STREAM_DRAW);  // a fresh store
    at = 0;
  }
  void* target = glMapBufferRange(GL_ARRAY_BUFFER, at, bytes,
                                  GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT |
                                      GL_MAP_UNSYNCHRONIZED_BIT);
  if (target != nullptr) {
    std::memcpy(target, data, bytes);
    glUnmapBuffer(GL_ARRAY_BUFFER);
  }
  streamCursor_ = at + bytes;
  BindVertices(streamBuffer_, 0, stride, layout, vertexFormat);
  return at / stride;
}

}  // namespace Platform

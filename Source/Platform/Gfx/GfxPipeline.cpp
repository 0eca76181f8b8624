// Programs, the uniform commit, vertex array objects and the stream buffer on the GL side.
#include "Platform/Gfx/GfxPipeline.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "Platform/Gfx/GfxGl.h"

namespace Platform {
namespace {

const void* ByteOffset(std::uint32_t offset) {
  return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(offset));
}

void SetAttribute(std::uint32_t index, bool present, GLint size, GLenum type, bool normalized,
                  std::uint32_t stride, std::uint32_t offset) {
  if (!present) {
    glDisableVertexAttribArray(index);
    return;
  }
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, size, type, normalized ? GL_TRUE : GL_FALSE,
                        static_cast<GLsizei>(stride), ByteOffset(offset));
}

// Points the bound vertex array object's attributes at `buffer`.
void SpecifyAttributes(std::uint32_t buffer, std::uint32_t offset, std::uint32_t stride,
                       const GfxVertexLayout& layout) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const GLint positionSize = layout.preTransformed ? 4 : 3;
  SetAttribute(kGfxAttribPosition, true, positionSize, GL_FLOAT, false, stride,
               offset + layout.positionOffset);
  SetAttribute(kGfxAttribNormal, layout.hasNormal, 3, GL_FLOAT, false, stride,
               offset + layout.normalOffset);
  SetAttribute(kGfxAttribPointSize, layout.hasPointSize, 1, GL_FLOAT, false, stride,
               offset + layout.pointSizeOffset);
  // Packed colors are stored blue, green, red, alpha in memory.
  SetAttribute(kGfxAttribDiffuse, layout.hasDiffuse, GL_BGRA, GL_UNSIGNED_BYTE, true, stride,
               offset + layout.diffuseOffset);
  SetAttribute(kGfxAttribSpecular, layout.hasSpecular, GL_BGRA, GL_UNSIGNED_BYTE, true, stride,
               offset + layout.specularOffset);
  for (std::uint32_t set = 0; set < kGfxMaxTexCoordSets; ++set) {
    SetAttribute(kGfxAttribTexCoord0 + set, set < layout.texCoordSets,
                 static_cast<GLint>(layout.texCoordSizes[set]), GL_FLOAT, false, stride,
                 offset + layout.texCoordOffsets[set]);
  }
}

}  // namespace

std::size_t GfxPipeline::VertexArrayKeyHash::operator()(const VertexArrayKey& key) const {
  std::uint64_t hash = key.buffer;
  hash = hash * 0x9E3779B97F4A7C15ull ^ key.vertexFormat;
  hash = hash * 0x9E3779B97F4A7C15ull ^ (std::uint64_t{key.stride} << 32 | key.byteInVertex);
  return static_cast<std::size_t>(hash ^ (hash >> 29));
}

GfxPipeline::GfxPipeline(bool caching) : caching_(caching) {
  rangeGenerations_.fill(1);  // programs start at 0, so every range is sent once
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  streamBuffer_ = buffer;
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, kStreamBytes, nullptr, GL_STREAM_DRAW);
  GLuint array = 0;
  glGenVertexArrays(1, &array);
  scratchArray_ = array;
  glGenVertexArrays(1, &array);
  emptyArray_ = array;
}

GfxPipeline::~GfxPipeline() {
  glBindVertexArray(0);
  for (const auto& entry : vertexArrays_) {
    GLuint name = entry.second;
    glDeleteVertexArrays(1, &name);
  }
  for (GLuint array : {scratchArray_, emptyArray_}) glDeleteVertexArrays(1, &array);
  GLuint buffer = streamBuffer_;
  glDeleteBuffers(1, &buffer);
  if (currentProgram_ != 0) glUseProgram(0);
}

bool GfxPipeline::UseProgram(const GfxShaderKeyInputs& keyInputs, std::uint32_t keyParts,
                             const GfxUniformInputs& uniformInputs, std::uint32_t uniformRanges) {
  if (keyParts != 0 || program_ == nullptr) {
    const GfxShaderKey before = key_;
    key_.Update(keyInputs, program_ == nullptr ? kGfxAllKeyParts : keyParts);
    if (program_ == nullptr || !(key_ == before)) program_ = &programs_.Get(key_);
  }
  GfxProgram& program = *program_;
  if (program.name == 0) return false;
  if (!caching_ || program.name != currentProgram_) {
    glUseProgram(program.name);
    currentProgram_ = program.name;
  }
  if (uniformRanges != 0) {
    GfxGatherUniforms(uniformInputs, uniforms_, uniformRanges);
    for (std::uint32_t range = 0; range < kGfxUniformRangeCount; ++range) {
      if ((uniformRanges & GfxRangeBit(range)) != 0) ++rangeGenerations_[range];
    }
  }
  // The program that was current at the last draw holds everything but what changed since.
  SendUniforms(program,
               caching_ && &program == syncedProgram_ ? uniformRanges : kGfxAllUniformRanges);
  syncedProgram_ = &program;
  return true;
}

void GfxPipeline::SendUniforms(GfxProgram& program, std::uint32_t ranges) {
  for (; ranges != 0; ranges &= ranges - 1) {
    const auto range = static_cast<std::uint32_t>(std::countr_zero(ranges));
    std::uint32_t& sent = program.rangeGenerations[range];
    if (caching_ && sent == rangeGenerations_[range]) continue;
    const bool compare = caching_ && sent != 0;
    sent = rangeGenerations_[range];
    // Within a range only the runs of slots that differ from the program's copy are sent;
    // a light's color may change while its position stays.
    for (const GfxUniformRun& run : GfxUniformRangeSlots(range)) {
      const std::uint32_t stop = run.first + run.count;
      for (std::uint32_t slot = run.first; slot < stop;) {
        if (program.uniformLocations[slot] < 0 ||
            (compare && program.uniforms[slot] == uniforms_[slot])) {
          ++slot;
          continue;
        }
        std::uint32_t end = slot + 1;
        while (end < stop &&
               program.uniformLocations[end] == program.uniformLocations[end - 1] + 1 &&
               !(compare && program.uniforms[end] == uniforms_[end])) {
          ++end;
        }
        glUniform4fv(program.uniformLocations[slot], static_cast<GLsizei>(end - slot),
                     uniforms_[slot].data());
        std::copy(uniforms_.begin() + slot, uniforms_.begin() + end,
                  program.uniforms.begin() + slot);
        slot = end;
      }
    }
  }
}

void GfxPipeline::BindVertexArray(std::uint32_t name) {
  if (caching_ && boundArray_ == name) return;
  glBindVertexArray(name);
  boundArray_ = name;
}

std::uint32_t GfxPipeline::BindVertices(std::uint32_t buffer, std::uint32_t offset,
                                        std::uint32_t stride, const GfxVertexLayout& layout,
                                        std::uint32_t vertexFormat) {
  if (!caching_) {
    BindVertexArray(scratchArray_);
    SpecifyAttributes(buffer, offset, stride, layout);
    return 0;
  }
  // Offsets that are whole vertices become a later first vertex, so that every offset into a
  // buffer shares one vertex array object.
  const VertexArrayKey key{buffer, vertexFormat, stride, offset % stride};
  if (lastArray_ == 0 || !(key == lastArrayKey_)) {  // runs of draws from one buffer skip the map
    auto found = vertexArrays_.find(key);
    if (found == vertexArrays_.end()) {
      GLuint name = 0;
      glGenVertexArrays(1, &name);
      found = vertexArrays_.emplace(key, name).first;
      BindVertexArray(name);
      SpecifyAttributes(buffer, key.byteInVertex, stride, layout);
    }
    lastArrayKey_ = key;
    lastArray_ = found->second;
  }
  BindVertexArray(lastArray_);
  return offset / stride;
}

void GfxPipeline::BindIndices(std::uint32_t buffer) {
  if (caching_) {
    const auto [held, added] = indicesOfArray_.try_emplace(boundArray_, buffer);
    if (!added && held->second == buffer) return;
    held->second = buffer;
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
}

void GfxPipeline::ForgetBuffer(std::uint32_t buffer) {
  // GL detaches a deleted index buffer only from the bound array object; the others would
  // name it until their next binding, which the shadow must then not skip.
  std::erase_if(indicesOfArray_, [buffer](const auto& entry) { return entry.second == buffer; });
  for (auto entry = vertexArrays_.begin(); entry != vertexArrays_.end();) {
    if (entry->first.buffer != buffer) {
      ++entry;
      continue;
    }
    GLuint name = entry->second;
    if (lastArray_ == name) lastArray_ = 0;
    if (boundArray_ == name) {
      glBindVertexArray(0);
      boundArray_ = 0;
    }
    glDeleteVertexArrays(1, &name);
    indicesOfArray_.erase(name);
    entry = vertexArrays_.erase(entry);
  }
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
  void* target =
      glMapBufferRange(GL_ARRAY_BUFFER, at, bytes,
                       GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
  if (target != nullptr) {
    std::memcpy(target, data, bytes);
    glUnmapBuffer(GL_ARRAY_BUFFER);
  }
  streamCursor_ = at + bytes;
  BindVertices(streamBuffer_, 0, stride, layout, vertexFormat);
  return at / stride;
}

bool GfxPipeline::DrawBlendFold(const std::vector<GfxFoldQuad>& quads,
                                const std::vector<GfxFoldPlacement>& placements, GfxColor start) {
  const GfxFoldProgram& program = programs_.GetFold(quads, placements, start == 0);
  if (program.name == 0) return false;
  if (!caching_ || program.name != currentProgram_) {
    glUseProgram(program.name);
    currentProgram_ = program.name;
  }
  syncedProgram_ = nullptr;  // the next fixed-function draw sends its uniforms again
  const auto count = static_cast<GLsizei>(quads.size());
  std::vector<float> rects;
  std::vector<float> maps;
  for (std::size_t i = 0; i < quads.size(); ++i) {
    const GfxFoldPlacement& p = placements[i];
    rects.insert(rects.end(), {p.left, p.top, p.right, p.bottom});
    maps.insert(maps.end(), {p.u0, p.v0, p.du, p.dv});
  }
  glUniform4fv(program.rects, count, rects.data());
  glUniform4fv(program.maps, count, maps.data());
  // Packed colors are alpha, red, green, blue from the top byte down.
  const float startColor[4] = {static_cast<float>((start >> 16) & 0xFF),
                               static_cast<float>((start >> 8) & 0xFF),
                               static_cast<float>(start & 0xFF), static_cast<float>(start >> 24)};
  glUniform4fv(program.start, 1, startColor);
  BindVertexArray(emptyArray_);  // the triangle's corners come from the vertex number
  glDrawArrays(GL_TRIANGLES, 0, 3);
  return true;
}

}  // namespace Platform

// Collects the GUI's and the fonts' textured quads, already placed in world space, and draws every
// run of quads that share one texture as a single triangle list; a texture change or Flush draws
// the run. Depends on the texture manager (binding) and the renderer (drawing).
#pragma once

#include <cstdint>
#include <vector>

#include "Engine/Vantor3DRender.h"
#include "Engine/Vantor3DVertexDefs.h"

class TVantor3D_Textures;

class TVantor3D_QuadBatch {
 public:
  void Attach(TVantor3D_Textures* textures, TVantor3D_Render* render);
  // One quad: the corners are scaled by scale and moved by position (no rotation), as the
  // renderer's world matrix would place them; color is the packed diffuse color of all four.
  void Add(std::int32_t texture, const TVantor3D_QuadVertices& quad, const TVector3& position,
           const TVector3& scale, std::uint32_t color);
  // Draws what is queued with its texture bound; nothing when the queue is empty.
  void Flush();
  // Drops what is queued without drawing it.
  void Discard() { vertices_.clear(); }
  std::size_t QueuedQuads() const { return vertices_.size() / 6; }
  // Six vertices per queued quad, in world space.
  const std::vector<TNormalVertex>& Queued() const { return vertices_; }
  // Draw calls made since the last ResetDrawCalls.
  std::uint32_t DrawCalls() const { return drawCalls_; }
  void ResetDrawCalls() { drawCalls_ = 0; }

 private:
  TVantor3D_Textures* textures_ = nullptr;
  TVantor3D_Render* render_ = nullptr;
  std::int32_t texture_ = -1;
  std::vector<TNormalVertex> vertices_;
  std::uint32_t drawCalls_ = 0;
};

/*
 * Turns each quad into six world-space vertices and queues them until the texture changes or Flush
 * is called. Quads keep the order they were added in, and the last run stays queued until someone
 * flushes it.
 */
#include "Engine/Vantor3DQuadBatch.h"

#include "Engine/Vantor3DTextures.h"

void TVantor3D_QuadBatch::Attach(TVantor3D_Textures* textures, TVantor3D_Render* render) {
  textures_ = textures;
  render_ = render;
}

void TVantor3D_QuadBatch::Add(std::int32_t texture, const TVantor3D_QuadVertices& quad,
                              const TVector3& position, const TVector3& scale,
                              std::uint32_t color) {
  // The flush comes before the assignment because Flush binds texture_, which must still be the
  // queued quads' texture.
  if (texture != texture_) {
    Flush();
    texture_ = texture;
  }
  TNormalVertex corners[4];
  for (int k = 0; k < 4; ++k) {
    corners[k] = {};
    MakeNormalVertex(color, corners[k], quad.Positions[k * 3] * scale.x + position.x,
                     quad.Positions[k * 3 + 1] * scale.y + position.y,
                     quad.Positions[k * 3 + 2] * scale.z + position.z, quad.U[k], quad.V[k]);
  }
  // The strip 0, 1, 2, 3 as two listed triangles.
  for (const int k : {0, 1, 2, 2, 1, 3}) vertices_.push_back(corners[k]);
}

void TVantor3D_QuadBatch::Flush() {
  if (vertices_.empty()) return;
  if (textures_ && render_) {
    textures_->SetTexture(texture_);
    render_->DrawTriangles(vertices_.data(), static_cast<std::uint32_t>(vertices_.size()));
    ++drawCalls_;
  }
  // Unattached, the batch drops its quads uncounted.
  vertices_.clear();
}

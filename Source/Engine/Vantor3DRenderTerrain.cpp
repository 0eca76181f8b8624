// The scene renderer's terrain pass: every built terrain of the terrain engine, lit by its baked
// vertex colors, with its base texture or each of its splat layers drawn over the whole grid (of
// which the strips outside the camera's view are left out).
// The other passes are in Vantor3DRender.cpp.
#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DRender.h"
#include "Engine/Vantor3DRenderOptions.h"
#include "Engine/Vantor3DTerrain.h"
#include "Engine/Vantor3DTextures.h"
#include "Engine/Vantor3DVertexDefs.h"
#include "Framework/SarvoScreen.h"
#include "Platform/Gfx/GfxDevice.h"

using Platform::GfxRenderState;

void TVantor3D_Render::RenderTerrain() {
  Report(rpTerrain);
  if (!terrain_) return;
  Platform::GfxDevice* device = Device();
  const auto state = [device](GfxRenderState name, auto value) {
    device->SetRenderState(name, static_cast<std::uint32_t>(value));
  };
  device->SetFVF(kLightmapVertexFormat);
  // Yellow ambient: what the terrain shows with the lighting switch off.
  SetMaterial({1, 1, 1, 0}, {1, 1, 0, 1}, {0, 0, 0, 0});
  if (options_.Wireframe) {
    state(GfxRenderState::FillMode, Platform::GfxFillMode::Wireframe);
    state(GfxRenderState::ZWriteEnable, 0);
    state(GfxRenderState::Lighting, 1);
    state(GfxRenderState::ColorVertex, 0);
    state(GfxRenderState::CullMode, Platform::GfxCull::None);
  } else {
    state(GfxRenderState::FillMode, Platform::GfxFillMode::Solid);
    state(GfxRenderState::CullMode, Platform::GfxCull::Clockwise);
    state(GfxRenderState::ZWriteEnable, 1);
  }
  if (options_.Lighting) {
    state(GfxRenderState::Lighting, 0);
    state(GfxRenderState::ColorVertex, 1);
  } else {
    state(GfxRenderState::Ambient, 0xFFFFFFFFu);
    state(GfxRenderState::Lighting, 1);
    state(GfxRenderState::ColorVertex, 0);
  }
  ForgetBoundMesh();
  for (int index = 0; index < terrain_->TerrainCount(); ++index) {
    const TVantor3D_Terrain& terrain = *terrain_->Terrain(index);
    if (!terrain.IsTerrainBuilt()) continue;
    device->SetStreamSource(0, terrain.VertexBuffer(), 0, sizeof(TLightmapVertex));
    Platform::GfxIndexBuffer* indices = terrain.IndexBuffer();
    if (indices) {
      device->SetIndices(indices);
      VisibleTerrainRanges(terrain);
    }
    const auto draw = [&] {
      if (indices) {
        device->DrawIndexedRanges(Platform::GfxPrimitiveType::TriangleList, 0, 0,
                                  terrain.VertexCount(), terrainRanges_);
        triangleCount_ += terrainTriangles_;
      } else {
        device->DrawPrimitive(Platform::GfxPrimitiveType::TriangleList, 0,
                              static_cast<std::uint32_t>(terrain.TerrainTriangleCount()));
        triangleCount_ += terrain.TerrainTriangleCount();
      }
    };
    if (!options_.Textures) {
      textures_->SetTexture(-1);
      draw();
    } else if (!terrain.UseSplat) {
      textures_->SetTexture(terrain.TextureIndex);
      draw();
    } else {
      for (const TVantor3D_TerrainTexture& layer : terrain.SplatLayers) {
        if (layer.TextureIndex == -1) continue;
        textures_->SetTexture(layer.TextureIndex);
        draw();
      }
    }
  }
}

// The strips the camera may see, neighbours in the buffer joined into one range: the triangles
// drawn are those of the whole terrain in the buffer's order, less what lies outside the view.
void TVantor3D_Render::VisibleTerrainRanges(const TVantor3D_Terrain& terrain) {
  terrainRanges_.clear();
  terrainTriangles_ = 0;
  for (const TVantor3D_TerrainStrip& strip : terrain.Strips()) {
    if (camera_->Frustum.SphereWhollyOutside(strip.Center, strip.Radius)) continue;
    terrainTriangles_ += static_cast<std::int32_t>(strip.TriangleCount);
    if (!terrainRanges_.empty()) {
      Platform::GfxIndexRange& last = terrainRanges_.back();
      if (last.startIndex + last.primitiveCount * 3 == strip.FirstIndex) {
        last.primitiveCount += strip.TriangleCount;
        continue;
      }
    }
    terrainRanges_.push_back({strip.FirstIndex, strip.TriangleCount});
  }
}

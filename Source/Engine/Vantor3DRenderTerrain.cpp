// The scene renderer's terrain pass: every built terrain of the terrain engine, lit by its baked
// vertex colors, with its base texture or each of its splat layers drawn over the whole grid.
// The other passes are in Vantor3DRender.cpp.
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
    if (indices) device->SetIndices(indices);
    const auto draw = [&] {
      const auto triangles = static_cast<std::uint32_t>(terrain.TerrainTriangleCount());
      if (indices) {
        device->DrawIndexedPrimitive(Platform::GfxPrimitiveType::TriangleList, 0, 0,
                                     terrain.VertexCount(), 0, triangles);
      } else {
        device->DrawPrimitive(Platform::GfxPrimitiveType::TriangleList, 0, triangles);
      }
      triangleCount_ += terrain.TerrainTriangleCount();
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

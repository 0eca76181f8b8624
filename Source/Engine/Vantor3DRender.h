// The scene renderer: draws the loaded map every frame in a fixed pass order (sky, static
// geometry, terrain, mesh items, particles, debug overlays), holds the drawing switches that
// engine options 0 to 9 set, and owns the vertex buffers of sprites, lines and quads.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Engine/Vantor3DFrameProfile.h"
#include "Engine/Vantor3DUtils.h"
#include "Platform/Gfx/GfxBlendFold.h"
#include "Platform/Gfx/GfxIndexBuffer.h"
#include "Platform/Gfx/GfxTypes.h"

class TSarvoScreen;
class TVantor3D_Camera;
class TVantor3D_DummyActor;
class TVantor3D_Fog;
class TVantor3D_Geometry;
class TVantor3D_Lights;
class TVantor3D_MeshInfo;
class TVantor3D_ParticleEmitter;
class TVantor3D_ParticleEngine;
class TVantor3D_Textures;
class TVantor3D_TriggerList;
class TVantor3D_DummyActorList;
class TVantor3D_QuadTree;
class TVantor3D_Terrain;
class TVantor3D_TerrainEngine;
struct TNormalVertex;
struct TVantor3D_RenderOptions;
namespace Platform {
enum class GfxPrimitiveType : std::uint32_t;
class GfxDevice;
class GfxIndexBuffer;
class GfxVertexBuffer;
}  // namespace Platform

// A free quad: corner positions x, y, z of corners 0 to 3, then u of corners 0 to 3, then v.
// Drawn as a strip 0, 1, 2, 3, so corners 0 and 3 are opposite.
struct TVantor3D_QuadVertices {
  std::array<float, 12> Positions;
  std::array<float, 4> U;
  std::array<float, 4> V;
};

class TVantor3D_Render {
 public:
  // The passes in their order, as RenderSceneEx reports them to OnPass.
  enum TPass { rpSky, rpStatic, rpTerrain, rpMeshes, rpParticles, rpOverlays };
  static constexpr TVantor3D_FramePass kProfilePasses[] = {
      TVantor3D_FramePass::Sky,       TVantor3D_FramePass::StaticGeometry,
      TVantor3D_FramePass::Terrain,   TVantor3D_FramePass::Meshes,
      TVantor3D_FramePass::Particles, TVantor3D_FramePass::Overlays};

  explicit TVantor3D_Render(const TVantor3D_RenderOptions& options);
  ~TVantor3D_Render();
  TVantor3D_Render(const TVantor3D_Render&) = delete;
  TVantor3D_Render& operator=(const TVantor3D_Render&) = delete;

  void InitRender(TSarvoScreen* screen, TVantor3D_Textures* textures,
                  TVantor3D_TriggerList* triggers, TVantor3D_Geometry* geometry,
                  TVantor3D_ParticleEngine* particles, TVantor3D_Lights* lights,
                  TVantor3D_DummyActorList* dummies, TVantor3D_Fog* fog);
  void LoadEditorIcons() {}  // only in editor mode, which nothing sets

  void RenderScene(TVantor3D_Camera* camera);
  void RenderSceneEx(TVantor3D_Camera* camera, bool meshes, bool staticGeometry, bool terrain,
                     bool sky, bool particles);
  void SetLighting(bool on);
  void SetMaterial(const TVantor3D_Color& diffuse, const TVantor3D_Color& ambient,
                   const TVantor3D_Color& specular);
  void SetMaterialEx(const TVantor3D_Color& diffuse, const TVantor3D_Color& ambient,
                     const TVantor3D_Color& specular, const TVantor3D_Color& emissive, float power);
  std::int32_t TriangleCount() const { return triangleCount_; }

  // Immediate drawing with the state in force (vertex format 338).
  void DrawLine(const TVector3& from, const TVector3& to, const TVantor3D_Color& color);
  void DrawLineEx(const TVector3& from, const TVector3& to, const TVantor3D_Color& fromColor,
                  const TVantor3D_Color& toColor);
  void DrawSprite(const TVector3& position, const TVector3& rotation, const TVector3& scale);
  void DrawQuad(const TVantor3D_QuadVertices& quad, const TVector3& position,
                const TVector3& rotation, const TVector3& scale);
  // A triangle list of vertices already placed in world space, in one draw call (the GUI's and
  // the fonts' batches), its texture sampled clamped at the edges.
  void DrawTriangles(const TNormalVertex* vertices, std::uint32_t vertexCount);
  // Quads of DrawTriangles (world space) in one pass with the picture of drawing them one after
  // another with their blends (the device's blend fold); false when the device cannot.
  bool DrawBlendFold(const std::vector<Platform::GfxFoldQuad>& quads, Platform::GfxColor start);
  // One emitter's live particles by particle type: sprites, lines and ribbons stream through the
  // particle stream, as many per draw as it holds; mesh particles are mesh items.
  void RenderEmitter(int index);
  // Where the next quad goes in the dynamic buffer, in bytes.
  std::uint32_t DynamicWriteOffset() const { return dynamicOffset_; }
  const TVantor3D_QuadTree& QuadTree() const { return *quadTree_; }

  void SetTerrainEngine(TVantor3D_TerrainEngine* terrain) { terrain_ = terrain; }
  void SetSkybox(TVantor3D_DummyActor* dummy) { skyDummy_ = dummy; }
  TVantor3D_DummyActor* Skybox() const { return skyDummy_; }
  TVantor3D_Color AmbientColor{0, 0, 0, 0};
  // Told the start of every pass that runs; tests follow the pass order through it.
  std::function<void(TPass)> OnPass;
  // Told of every pass as well, where the engine profiles its frames.
  TVantor3D_FrameProfile* Profile = nullptr;

 private:
  Platform::GfxDevice* Device() const;
  void RenderSky();
  void RenderStaticGeometry();
  void RenderMeshItems();
  void RenderParticles();
  void RenderTerrain();
  void VisibleTerrainRanges(const TVantor3D_Terrain& terrain);
  void RenderMeshItem(TVantor3D_MeshInfo& item, bool force);
  // The emitters from first up to end, which share their particle type, texture and blend mode,
  // drawn with one set-up and shared draws.
  void RenderEmitters(int first, int end);
  void RenderSprites(int first, int end);
  void RenderLines(int first, int end);
  void RenderRibbons(int first, int end);
  // Streams `count` quads (four vertices each, drawn through the quad index buffer) or lines
  // (two vertices each) through the particle buffer: fill(out, n) writes the next n at out and
  // answers how many it wrote. A run that fits into the buffer takes one draw; a longer one takes
  // one per full stretch of the buffer.
  template <class Fill>
  void StreamParticles(bool quads, std::uint32_t count, Fill&& fill);
  void RenderOverlays();
  void RenderEditorIcons();
  void DrawIcon(const TVector3& position, const TVector3& scale);
  void ForgetBoundMesh() { boundMesh_ = boundLevel_ = -1; }
  void CreateBuffers();
  void CreateParticleQuads();
  void Report(TPass pass) const {
    if (OnPass) OnPass(pass);
    if (Profile) Profile->Mark(kProfilePasses[pass]);
  }

  const TVantor3D_RenderOptions& options_;
  TSarvoScreen* screen_ = nullptr;
  TVantor3D_Textures* textures_ = nullptr;
  TVantor3D_TriggerList* triggers_ = nullptr;
  TVantor3D_Geometry* geometry_ = nullptr;
  TVantor3D_ParticleEngine* particles_ = nullptr;
  TVantor3D_DummyActorList* dummies_ = nullptr;
  TVantor3D_Lights* lights_ = nullptr;
  TVantor3D_Fog* fog_ = nullptr;
  TVantor3D_TerrainEngine* terrain_ = nullptr;
  // The index ranges of the terrain being drawn that the camera may see, and their triangles.
  std::vector<Platform::GfxIndexRange> terrainRanges_;
  std::int32_t terrainTriangles_ = 0;
  TVantor3D_Camera* camera_ = nullptr;
  TVantor3D_DummyActor* skyDummy_ = nullptr;
  bool initialized_ = false;
  std::int32_t triangleCount_ = 0;
  // The icons' textures, loaded only in editor mode, which nothing sets: 0 until then.
  std::int32_t triggerIcon_ = 0;
  std::int32_t lightIcon_ = 0;
  std::int32_t boundMesh_ = -1;
  std::int32_t boundLevel_ = -1;
  std::unique_ptr<Platform::GfxVertexBuffer> actorQuad_;
  std::unique_ptr<Platform::GfxVertexBuffer> guiQuad_;
  std::unique_ptr<Platform::GfxVertexBuffer> line_;
  std::unique_ptr<Platform::GfxVertexBuffer> dynamic_;
  std::uint32_t dynamicOffset_ = 0;
  // The particles' own stream, large enough that many emitters share one draw.
  std::unique_ptr<Platform::GfxVertexBuffer> particleStream_;
  std::uint32_t particleOffset_ = 0;
  // The triangles 0, 1, 2 and 2, 1, 3 of each of particleQuadCount_ four-vertex quads in turn.
  std::unique_ptr<Platform::GfxIndexBuffer> particleQuads_;
  std::uint32_t particleQuadCount_ = 0;
  std::unique_ptr<TVantor3D_QuadTree> quadTree_;
};

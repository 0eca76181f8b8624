/*
 * Draws the scene through the graphics device and creates the buffers that the draw operations
 * fill. InitRender must run first; RenderSceneEx then applies the camera, sets the common device
 * states and runs the passes in a fixed order: sky, static geometry, terrain, mesh items,
 * particles, overlays. The passes share the device's state, the current camera and a record of the
 * last bound mesh, so a pass has to reset whatever an earlier one may have changed. Without a
 * device, neither buffers nor scene are made.
 */
#include "Engine/Vantor3DRender.h"

#include <algorithm>

#include "Base/Color.h"
#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DDummyActor.h"
#include "Engine/Vantor3DFog.h"
#include "Engine/Vantor3DGeometry.h"
#include "Engine/Vantor3DLight.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DMesh.h"
#include "Engine/Vantor3DMeshInfo.h"
#include "Engine/Vantor3DMeshList.h"
#include "Engine/Vantor3DMultiTexture.h"
#include "Engine/Vantor3DObject.h"
#include "Engine/Vantor3DParticles.h"
#include "Engine/Vantor3DQuadTree.h"
#include "Engine/Vantor3DRenderOptions.h"
#include "Engine/Vantor3DTextures.h"
#include "Engine/Vantor3DVertexDefs.h"
#include "Framework/SarvoScreen.h"
#include "Platform/Gfx/GfxDevice.h"

using Platform::GfxRenderState;
using Platform::GfxSamplerState;

namespace {

constexpr TVantor3D_Color kWhite{1, 1, 1, 0};
constexpr TVantor3D_Color kBlack{0, 0, 0, 0};
// 14563 particle quads or 29127 particle lines per draw; the quads' vertices stay within reach
// of 16-bit indices.
constexpr std::uint32_t kParticleStreamBytes = 2 << 20;
// The division drops the remainder: 2097152 bytes / 144 bytes per quad gives 14563 quads, whose
// 58252 vertices pass the check below.
constexpr std::uint32_t kParticleQuads = kParticleStreamBytes / (4 * sizeof(TNormalVertex));
static_assert(kParticleQuads * 4 <= 65536);

}  // namespace

TVantor3D_Render::TVantor3D_Render(const TVantor3D_RenderOptions& options)
    : options_(options), quadTree_(std::make_unique<TVantor3D_QuadTree>()) {}

TVantor3D_Render::~TVantor3D_Render() = default;

Platform::GfxDevice* TVantor3D_Render::Device() const {
  return screen_ ? screen_->Device() : nullptr;
}

void TVantor3D_Render::InitRender(TSarvoScreen* screen, TVantor3D_Textures* textures,
                                  TVantor3D_TriggerList* triggers, TVantor3D_Geometry* geometry,
                                  TVantor3D_ParticleEngine* particles, TVantor3D_Lights* lights,
                                  TVantor3D_DummyActorList* dummies, TVantor3D_Fog* fog) {
  camera_ = nullptr;
  screen_ = screen;
  textures_ = textures;
  triggers_ = triggers;
  geometry_ = geometry;
  particles_ = particles;
  lights_ = lights;
  dummies_ = dummies;
  fog_ = fog;
  LoadEditorIcons();
  // The screen has to be stored by now because Device() reads it. Without a device the buffers
  // stay unbuilt and initialized_ is still set, which is why RenderSceneEx checks the device as
  // well.
  CreateBuffers();
  initialized_ = true;
}

// The buffers of sprites, the GUI, lines and quads, which the draw operations fill.
void TVantor3D_Render::CreateBuffers() {
  Platform::GfxDevice* device = Device();
  if (!device) return;
  Platform::GfxResult result;
  const auto make = [&](std::uint32_t bytes, std::uint32_t usage, std::uint32_t format,
                        Platform::GfxPool pool) {
    return device->CreateVertexBuffer(bytes, usage, format, pool, result);
  };
  actorQuad_ = make(8 * sizeof(TNormalVertex), Platform::kGfxUsageWriteOnly, kNormalVertexFormat,
                    Platform::GfxPool::Managed);
  if (!actorQuad_) {
    Vantor3DLogForm->LogError("Failed to create vertex buffer for actor rendering");
  } else {
    void* data = nullptr;
    if (Platform::GfxSucceeded(actorQuad_->Lock(0, 0, &data, 0))) {
      auto* vertex = static_cast<TNormalVertex*>(data);
      const float corners[4][4] = {
          {0.5f, 0.5f, 1, 0}, {0.5f, -0.5f, 1, 1}, {-0.5f, 0.5f, 0, 0}, {-0.5f, -0.5f, 0, 1}};
      // The eight vertices hold the same four corners twice, since i % 4 wraps: vertex 5 gets
      // corner 1, at (0.5, -0.5) with texture coordinates (1, 1).
      for (int i = 0; i < 8; ++i) {
        const float* c = corners[i % 4];
        vertex[i] = {};
        MakeNormalVertex(0xFFFFFFFF, vertex[i], c[0], c[1], 0, c[2], c[3]);
      }
      actorQuad_->Unlock();
    }
  }
  guiQuad_ = make(4 * sizeof(TScreenVertex), Platform::kGfxUsageWriteOnly, kScreenVertexFormat,
                  Platform::GfxPool::Managed);
  if (!guiQuad_) Vantor3DLogForm->LogError("Failed to create vertex buffer for GUI rendering");
  line_ = make(2 * sizeof(TNormalVertex), Platform::kGfxUsageWriteOnly, kNormalVertexFormat,
               Platform::GfxPool::Managed);
  if (!line_) Vantor3DLogForm->CriticalError("Failed to create vertex buffer for line rendering");
  // 65536 bytes hold 1820 whole vertices of 36 bytes, the upper bound for one fill of this buffer.
  dynamic_ = make(65536, Platform::kGfxUsageDynamic | Platform::kGfxUsageWriteOnly,
                  kNormalVertexFormat, Platform::GfxPool::SystemMemory);
  if (!dynamic_) Vantor3DLogForm->CriticalError("Failed to create vertex buffer for rendering");
  particleStream_ =
      make(kParticleStreamBytes, Platform::kGfxUsageDynamic | Platform::kGfxUsageWriteOnly,
           kNormalVertexFormat, Platform::GfxPool::SystemMemory);
  if (!particleStream_) Vantor3DLogForm->LogError("Failed to create vertex buffer for particles");
  CreateParticleQuads();
}

// The indices are written once here, so a particle quad needs only four vertices in the stream
// instead of six. Device() is used unchecked because CreateBuffers has already returned when there
// is none.
void TVantor3D_Render::CreateParticleQuads() {
  Platform::GfxResult result;
  particleQuads_ = Device()->CreateIndexBuffer(
      kParticleQuads * 6 * sizeof(std::uint16_t), Platform::kGfxUsageWriteOnly,
      Platform::GfxFormat::Index16, Platform::GfxPool::Managed, result);
  void* data = nullptr;
  // A buffer that cannot be locked is dropped too, so particleQuads_ never stays set with
  // unwritten indices.
  if (!particleQuads_ || !Platform::GfxSucceeded(particleQuads_->Lock(0, 0, &data, 0))) {
    particleQuads_.reset();
    Vantor3DLogForm->LogError("Failed to create index buffer for particles");
    return;
  }
  auto* index = static_cast<std::uint16_t*>(data);
  for (std::uint32_t quad = 0; quad < kParticleQuads; ++quad) {
    // The corners run in strip order, and the second triangle is 2, 1, 3 so that both triangles
    // wind the same way. Quad 1 becomes 4, 5, 6, 6, 5, 7.
    for (const std::uint32_t corner : {0u, 1u, 2u, 2u, 1u, 3u})
      *index++ = static_cast<std::uint16_t>(quad * 4 + corner);
  }
  particleQuads_->Unlock();
  particleQuadCount_ = kParticleQuads;
}

void TVantor3D_Render::SetMaterial(const TVantor3D_Color& diffuse, const TVantor3D_Color& ambient,
                                   const TVantor3D_Color& specular) {
  SetMaterialEx(diffuse, ambient, specular, kBlack, 0.5f);
}

void TVantor3D_Render::SetMaterialEx(const TVantor3D_Color& diffuse, const TVantor3D_Color& ambient,
                                     const TVantor3D_Color& specular,
                                     const TVantor3D_Color& emissive, float power) {
  if (Platform::GfxDevice* device = Device()) {
    device->SetMaterial({diffuse, ambient, specular, emissive, power});
  }
}

void TVantor3D_Render::SetLighting(bool on) {
  Platform::GfxDevice* device = Device();
  if (!device) return;
  if (on) {
    device->SetRenderState(GfxRenderState::Ambient, Base::PackColor(AmbientColor));
    device->SetRenderState(GfxRenderState::Lighting, 1);
    // Scaling in a world matrix scales the normals as well; normalizing them again keeps the lit
    // brightness independent of an item's size.
    device->SetRenderState(GfxRenderState::NormalizeNormals, 1);
  } else {
    device->SetRenderState(GfxRenderState::Lighting, 0);
    device->SetRenderState(GfxRenderState::Ambient, 0xFFFFFFFF);
  }
  if (lights_) lights_->EnableLights(on);
}

void TVantor3D_Render::RenderScene(TVantor3D_Camera* camera) {
  RenderSceneEx(camera, true, true, true, true, true);
}

// A call before InitRender, or without a camera or device, draws nothing and leaves the last
// triangle count as it was. The flags leave out whole passes, but the states set between the
// passes are set regardless of them.
void TVantor3D_Render::RenderSceneEx(TVantor3D_Camera* camera, bool meshes, bool staticGeometry,
                                     bool terrain, bool sky, bool particles) {
  Platform::GfxDevice* device = Device();
  if (!initialized_ || !camera || !device) return;
  camera_ = camera;
  camera->ApplyCamera(*screen_);
  for (std::uint32_t stage = 0; stage < 8; ++stage) {
    device->SetSamplerState(stage, GfxSamplerState::MinFilter, options_.MinFilter);
    device->SetSamplerState(stage, GfxSamplerState::MagFilter, options_.MagFilter);
  }
  device->SetSamplerState(0, GfxSamplerState::MipFilter, options_.MipFilter);
  // The count starts anew with each scene; sky items, static objects and mesh items add to it as
  // they are drawn.
  triangleCount_ = 0;
  textures_->SetTextureLightmap(-1, -1);
  textures_->SetBlendMode(0);
  fog_->EnableFogStates(false);
  // Depth writes are off in wireframe, so that near lines do not hide far ones. The cull mode is
  // not reset in that branch.
  if (options_.Wireframe) {
    device->SetRenderState(GfxRenderState::FillMode,
                           static_cast<std::uint32_t>(Platform::GfxFillMode::Wireframe));
    device->SetRenderState(GfxRenderState::ZWriteEnable, 0);
  } else {
    device->SetRenderState(GfxRenderState::FillMode,
                           static_cast<std::uint32_t>(Platform::GfxFillMode::Solid));
    device->SetRenderState(GfxRenderState::CullMode,
                           static_cast<std::uint32_t>(Platform::GfxCull::None));
    device->SetRenderState(GfxRenderState::ZWriteEnable, 1);
  }
  // The sky has to come first: it clears the depth buffer when it is done, and after any other
  // pass that would let later, farther things cover nearer ones.
  if (sky) RenderSky();
  textures_->SetTextureLightmap(-1, -1);
  fog_->EnableFogStates(!options_.Wireframe);
  if (staticGeometry) RenderStaticGeometry();
  // Terrain starts unlit, without textures and with stage 0 on the first coordinate set, whatever
  // the static pass left behind.
  SetLighting(false);
  device->SetTextureStageState(0, Platform::GfxTextureStageState::TexCoordIndex, 0);
  textures_->SetTextureLightmap(-1, -1);
  if (terrain) RenderTerrain();
  if (meshes) RenderMeshItems();
  // The mesh pass leaves the last item's matrix on the device; without the identity here it would
  // move the particles too.
  device->SetTransform(Platform::GfxTransformState::World, Platform::GfxMatrix{});
  textures_->SetTextureLightmap(-1, -1);
  fog_->EnableFogStates(false);
  if (particles) RenderParticles();
  fog_->EnableFogStates(false);
  device->SetTransform(Platform::GfxTransformState::World, Platform::GfxMatrix{});
  RenderOverlays();
  device->SetTransform(Platform::GfxTransformState::World, Platform::GfxMatrix{});
}

// The sky items surround the viewer at any distance: drawn from a camera at the sky dummy with
// the depth buffer cleared afterwards, everything later lies in front of them.
void TVantor3D_Render::RenderSky() {
  // Without the sky dummy or its radius value there is no sky pass at all, and the depth buffer is
  // not cleared here either.
  if (!options_.SkyPass || !skyDummy_) return;
  float radius = 0;
  if (!skyDummy_->GetDecimalVar(DummyVarNames::Radius, radius)) return;
  Report(rpSky);
  SetLighting(false);  // the sky is drawn unlit, also in the first frame of a device
  // The copied rotation and field of view make the sky turn with the viewer, while the position at
  // the dummy keeps it from shifting as the viewer moves.
  TVantor3D_Camera sky;
  sky.Position = skyDummy_->Position;
  sky.Rotation = camera_->Rotation;
  sky.FOV = camera_->FOV;
  sky.ViewportWidth = camera_->ViewportWidth;
  sky.ViewportHeight = camera_->ViewportHeight;
  sky.ShakeOffset = camera_->ShakeOffset;
  sky.ShakeClock = camera_->ShakeClock;
  // RenderMeshItem takes distance and frustum from camera_, so the sky camera takes its place
  // during the loop. It is a local object: camera_ must point to the scene camera again before
  // this method returns.
  TVantor3D_Camera* scene = camera_;
  sky.ApplyCamera(*screen_);
  camera_ = &sky;
  ForgetBoundMesh();
  TVantor3D_MeshList& list = geometry_->MeshList();
  for (int index = 0; index < list.MeshItemCount(); ++index) {
    TVantor3D_MeshInfo& item = *list.MeshItemAt(index);
    // Distance to the dummy alone decides what belongs to the sky: with a radius of 500, an item
    // 499 units away is drawn and one at exactly 500 is not. The force flag draws items even when
    // they are outside the frustum or not renderable.
    if (VecDistance(item.Position, sky.Position) < radius) RenderMeshItem(item, true);
  }
  Device()->Clear(Platform::kGfxClearZBuffer, 0, 1.0f, 0);
  camera_ = scene;
  scene->ApplyCamera(*screen_);
}

// The particle pass leaves the 36-byte format in force for everything drawn after the scene.
void TVantor3D_Render::RenderParticles() {
  Report(rpParticles);
  // This comes before the null check so that the format is in force even without a particle
  // engine.
  Device()->SetFVF(kNormalVertexFormat);
  if (!particles_) return;
  const auto sharesDraws = [this](int a, int b) {
    const TVantor3D_ParticleEmitter& x = *particles_->Emitter(a);
    const TVantor3D_ParticleEmitter& y = *particles_->Emitter(b);
    return x.ParticleType == y.ParticleType && x.TextureIndex == y.TextureIndex &&
           x.BlendMode == y.BlendMode;
  };
  // Only neighbouring emitters are merged, which keeps their drawing order. Emitters of kinds A,
  // A, B, A give the ranges [0, 2), [2, 3) and [3, 4). As end starts one past first, each round
  // takes at least one emitter and the loop ends.
  for (int first = 0; first < particles_->EmitterCount();) {
    int end = first + 1;
    while (end < particles_->EmitterCount() && sharesDraws(first, end)) ++end;
    RenderEmitters(first, end);
    first = end;
  }
}

void TVantor3D_Render::RenderStaticGeometry() {
  Report(rpStatic);
  Platform::GfxDevice* device = Device();
  // This pass binds vertex buffers of its own, after which the record of the bound mesh would no
  // longer match the device.
  ForgetBoundMesh();
  for (int index = 0; index < geometry_->ObjectCount(); ++index) {
    TVantor3D_Object& object = *geometry_->ObjectAt(index);
    if (!object.IsObjectRenderable()) continue;
    if (!camera_->Frustum.SphereInFrustum(object.BoundingCenter, object.BoundingRadius)) continue;
    // With both options off nothing is bound here, and the objects are drawn with the empty stages
    // RenderSceneEx set just before. With lighting alone, the lightmap is bound without a base
    // texture.
    if (options_.Textures && options_.Lighting) {
      textures_->SetTextureLightmap(object.TextureIndex, object.LightmapIndex);
    } else if (options_.Textures) {
      textures_->SetTexture(object.TextureIndex);
    } else if (options_.Lighting) {
      textures_->SetTextureLightmap(-1, object.LightmapIndex);
    }
    if (!options_.Wireframe)
      device->SetRenderState(GfxRenderState::CullMode, static_cast<std::uint32_t>(object.Cull));
    device->SetRenderState(GfxRenderState::ZEnable, 1);
    device->SetStreamSource(0, object.VertexBuffer.get(), 0, sizeof(TLightmapVertex));
    device->SetFVF(kLightmapVertexFormat);
    device->DrawPrimitive(Platform::GfxPrimitiveType::TriangleList, 0, object.TriangleCount);
    triangleCount_ += object.TriangleCount;
  }
  device->SetRenderState(GfxRenderState::ZEnable, 1);
}

void TVantor3D_Render::RenderMeshItems() {
  Report(rpMeshes);
  if (options_.Lighting) {
    SetLighting(true);
  } else {
    SetMaterial(kWhite, kWhite, kBlack);
    SetLighting(false);
  }
  ForgetBoundMesh();
  TVantor3D_MeshList& list = geometry_->MeshList();
  for (int index = 0; index < list.MeshItemCount(); ++index)
    RenderMeshItem(*list.MeshItemAt(index), false);
  // Only the lit case needs undoing, as the other branch has already switched lighting off; the
  // passes that follow start unlit either way.
  if (options_.Lighting) SetLighting(false);
}

// Draws one item at the level of detail that its distance from camera_ calls for. The force flag
// overrides the visibility test, but an item without a mesh or a drawable level is still skipped.
void TVantor3D_Render::RenderMeshItem(TVantor3D_MeshInfo& item, bool force) {
  const TVantor3D_Mesh* mesh = geometry_->MeshList().MeshAt(item.MeshIndex);
  if (!mesh) return;
  const float distance = VecDistance(item.Position, camera_->Position);
  const TVantor3D_Object* drawn = mesh->LevelToDraw(distance);
  if (!drawn) return;  // no level, or its buffer failed to build
  // The level number is needed besides the object: it selects the radius for the frustum test and,
  // together with the mesh index, identifies what is bound.
  const int level = mesh->SelectLod(distance);
  const TVantor3D_Object& object = *drawn;
  const float radius = item.MeshItemLodRadius(level);
  const bool visible =
      item.IsMeshItemRenderable() && camera_->Frustum.SphereInFrustum(item.Position, radius);
  if (!visible && !force) return;
  Platform::GfxDevice* device = Device();
  // Consecutive items of the same mesh and level reuse the bound buffer, so three in a row bind it
  // once. This holds only while nothing else changes the stream, the format or the cull mode,
  // hence the ForgetBoundMesh calls before the loops. The cull mode comes from level 0, so a mesh
  // is culled alike at every distance.
  if (boundMesh_ != item.MeshIndex || boundLevel_ != level) {
    device->SetRenderState(GfxRenderState::CullMode,
                           static_cast<std::uint32_t>(mesh->Levels[0].Object->Cull));
    device->SetFVF(kNormalVertexFormat);
    device->SetStreamSource(0, object.VertexBuffer.get(), 0, sizeof(TNormalVertex));
    boundMesh_ = item.MeshIndex;
    boundLevel_ = level;
  }
  if (options_.Lighting) lights_->EnableNearLights(true, item.Position, radius);
  textures_->SetTexture(options_.Textures ? item.TextureIndex : -1);
  // The material depends on the texture now bound, so this has to follow SetTexture. If no texture
  // object is found, dynamic_cast passes the null on and the plain material is used.
  const auto* multi = dynamic_cast<const TVantor3D_MultiTexture*>(
      textures_->TextureOf(textures_->CurrentTexture()));
  if (multi) {
    const Platform::GfxMaterial& m = multi->Material;
    Device()->SetMaterial(m);
  } else {
    // In lit drawing AmbientColor is also the global ambient light, and the device multiplies the
    // two: 0.5 in both gives an ambient share of 0.25.
    SetMaterial(kWhite, AmbientColor, kBlack);
  }
  TMatrix world;
  item.GetWorldMatrix(world);
  // The matrix stays on the device after the draw; each item replaces it, and RenderSceneEx sets
  // the identity after the mesh pass.
  device->SetTransform(Platform::GfxTransformState::World, world);
  device->DrawPrimitive(Platform::GfxPrimitiveType::TriangleList, 0, object.TriangleCount);
  triangleCount_ += object.TriangleCount;
}

// The renderer's immediate drawing (lines, sprites, free quads) and the debug overlays drawn at
// the end of a scene. The passes of the scene itself are in Vantor3DRender.cpp.
#include "Base/Color.h"
#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DDummyActor.h"
#include "Engine/Vantor3DLight.h"
#include "Engine/Vantor3DQuadTree.h"
#include "Engine/Vantor3DRender.h"
#include "Engine/Vantor3DRenderOptions.h"
#include "Engine/Vantor3DTextures.h"
#include "Engine/Vantor3DTrigger.h"
#include "Engine/Vantor3DVertexDefs.h"
#include "Framework/SarvoScreen.h"
#include "Platform/Gfx/GfxDevice.h"

using Platform::GfxRenderState;

namespace {

// At 144 bytes for four vertices, one TNormalVertex takes 36. DrawQuad moves its write offset only
// by this amount or back to 0, so the offset stays a whole number of vertices.
constexpr std::uint32_t kQuadBytes = 4 * sizeof(TNormalVertex);

// Replaces the device's world transform and leaves it in place after the draw. Whatever draws next
// must set its own or accept this one.
void SetWorld(Platform::GfxDevice& device, const TVector3& position, const TVector3& rotation,
              const TVector3& scale) {
  TMatrix world;
  MakeWorldMatrix(position, rotation, scale, world);
  device.SetTransform(Platform::GfxTransformState::World, world);
}

// Both faces get drawn, whichever way a quad is turned. None of the callers here puts the previous
// cull mode back.
void CullNone(Platform::GfxDevice& device) {
  device.SetRenderState(GfxRenderState::CullMode,
                        static_cast<std::uint32_t>(Platform::GfxCull::None));
}

// Stage 0's texture addressing across and down.
struct TStageAddressing {
  std::uint32_t u, v;
};

// Has to run before SetAddressing, since the device holds the only record of the modes to be
// restored.
TStageAddressing AddressingOf(const Platform::GfxDevice& device) {
  return {device.GetSamplerState(0, Platform::GfxSamplerState::AddressU),
          device.GetSamplerState(0, Platform::GfxSamplerState::AddressV)};
}

void SetAddressing(Platform::GfxDevice& device, TStageAddressing addressing) {
  device.SetSamplerState(0, Platform::GfxSamplerState::AddressU, addressing.u);
  device.SetSamplerState(0, Platform::GfxSamplerState::AddressV, addressing.v);
}

constexpr auto kClamp = static_cast<std::uint32_t>(Platform::GfxTextureAddress::Clamp);

}  // namespace

void TVantor3D_Render::DrawLine(const TVector3& from, const TVector3& to,
                                const TVantor3D_Color& color) {
  DrawLineEx(from, to, color, color);
}

// Endpoints pass through whatever world transform is in force, because none is set here. Each call
// rewrites the same two vertices and spends one draw call. Without a device, a line buffer or a
// successful lock, nothing is drawn.
void TVantor3D_Render::DrawLineEx(const TVector3& from, const TVector3& to,
                                  const TVantor3D_Color& fromColor,
                                  const TVantor3D_Color& toColor) {
  Platform::GfxDevice* device = Device();
  void* data = nullptr;
  if (!device || !line_ || !Platform::GfxSucceeded(line_->Lock(0, 0, &data, 0))) return;
  auto* vertex = static_cast<TNormalVertex*>(data);
  // Cleared first because MakeNormalVertex is given no normal.
  vertex[0] = {};
  vertex[1] = {};
  MakeNormalVertex(Base::PackColor(fromColor), vertex[0], from.x, from.y, from.z, 0, 0);
  MakeNormalVertex(Base::PackColor(toColor), vertex[1], to.x, to.y, to.z, 1, 1);
  line_->Unlock();
  // Stream 0 is about to change, so the remembered mesh and level no longer describe what is
  // bound.
  ForgetBoundMesh();
  device->SetStreamSource(0, line_.get(), 0, sizeof(TNormalVertex));
  device->SetFVF(kNormalVertexFormat);
  device->DrawPrimitive(Platform::GfxPrimitiveType::LineList, 0, 1);
}

// Unlike DrawLineEx, this sets no vertex format, texture or blend mode: the caller must have them
// in force. The corners come from the shared actorQuad_, and only the world transform differs from
// one sprite to the next.
void TVantor3D_Render::DrawSprite(const TVector3& position, const TVector3& rotation,
                                  const TVector3& scale) {
  Platform::GfxDevice* device = Device();
  if (!device || !actorQuad_) return;
  ForgetBoundMesh();
  device->SetStreamSource(0, actorQuad_.get(), 0, sizeof(TNormalVertex));
  CullNone(*device);
  SetWorld(*device, position, rotation, scale);
  device->DrawPrimitive(Platform::GfxPrimitiveType::TriangleStrip, 0, 2);
  triangleCount_ += 2;
}

// Quads stream through the dynamic buffer: each takes the next 144 bytes, and only one that would
// not fit discards the buffer and starts again at its beginning.
void TVantor3D_Render::DrawQuad(const TVantor3D_QuadVertices& quad, const TVector3& position,
                                const TVector3& rotation, const TVector3& scale) {
  Platform::GfxDevice* device = Device();
  if (!device || !dynamic_) return;
  // This flag promises the device that vertices handed to earlier draws stay untouched, so it need
  // not wait for them. The promise holds because the offset only moves forward until a discard.
  std::uint32_t flags = Platform::kGfxLockNoOverwrite;
  // With a buffer of 1440 bytes, a quad at offset 1296 ends exactly at 1440 and still fits. The
  // next one would end at 1584, so it restarts at 0 with a discard.
  if (dynamicOffset_ + kQuadBytes > dynamic_->Length()) {
    dynamicOffset_ = 0;
    flags = Platform::kGfxLockDiscard;
  }
  void* data = nullptr;
  if (!Platform::GfxSucceeded(dynamic_->Lock(dynamicOffset_, kQuadBytes, &data, flags))) return;
  auto* vertex = static_cast<TNormalVertex*>(data);
  for (int k = 0; k < 4; ++k) {
    vertex[k] = {};
    // Corner 2, for example, takes Positions[6], [7] and [8] with U[2] and V[2]. The vertex color
    // is opaque white.
    MakeNormalVertex(0xFFFFFFFF, vertex[k], quad.Positions[k * 3], quad.Positions[k * 3 + 1],
                     quad.Positions[k * 3 + 2], quad.U[k], quad.V[k]);
  }
  dynamic_->Unlock();
  ForgetBoundMesh();
  device->SetStreamSource(0, dynamic_.get(), 0, sizeof(TNormalVertex));
  CullNone(*device);
  SetWorld(*device, position, rotation, scale);
  // The draw counts in vertices, not bytes: offset 288 starts at vertex 8. The offset may advance
  // only after this call has used it.
  device->DrawPrimitive(Platform::GfxPrimitiveType::TriangleStrip,
                        dynamicOffset_ / sizeof(TNormalVertex), 2);
  dynamicOffset_ += kQuadBytes;
  triangleCount_ += 2;
}

// Fewer than three vertices draw nothing, and a remainder is dropped: 7 vertices give 2 triangles.
// The caller's array goes to the device directly, without passing through the dynamic buffer.
void TVantor3D_Render::DrawTriangles(const TNormalVertex* vertices, std::uint32_t vertexCount) {
  Platform::GfxDevice* device = Device();
  if (!device || vertexCount < 3) return;
  ForgetBoundMesh();
  device->SetFVF(kNormalVertexFormat);
  CullNone(*device);
  // Replaces the object transform that an earlier sprite or quad may have left.
  device->SetTransform(Platform::GfxTransformState::World, TMatrix{});
  // Each quad shows its image once, so the image is sampled clamped: wrapped, a filtered pixel at
  // a quad's edge takes in the image's opposite edge (the cursor's dark left outline showed as a
  // line at its right). The addressing found stays for the scene's tiled textures.
  const TStageAddressing found = AddressingOf(*device);
  SetAddressing(*device, {kClamp, kClamp});
  device->DrawPrimitiveUP(Platform::GfxPrimitiveType::TriangleList, vertexCount / 3, vertices,
                          sizeof(TNormalVertex));
  SetAddressing(*device, found);
  triangleCount_ += static_cast<std::int32_t>(vertexCount / 3);
}

bool TVantor3D_Render::DrawBlendFold(const std::vector<Platform::GfxFoldQuad>& quads,
                                     Platform::GfxColor start) {
  Platform::GfxDevice* device = Device();
  if (!device) return false;
  device->SetTransform(Platform::GfxTransformState::World, TMatrix{});
  // Sampled as DrawTriangles samples the same quads.
  const TStageAddressing found = AddressingOf(*device);
  SetAddressing(*device, {kClamp, kClamp});
  // The result is kept rather than returned at once, so the addressing is restored on failure too.
  const bool drawn = device->DrawBlendFold(quads, start) == Platform::GfxResult::Ok;
  SetAddressing(*device, found);
  return drawn;
}

// The pass is reported even when both switches are off.
void TVantor3D_Render::RenderOverlays() {
  Report(rpOverlays);
  if (options_.OctreeView) {
    // Every line the tree hands over becomes its own DrawLine call.
    quadTree_->RenderQuadTree([this](const TVector3& from, const TVector3& to,
                                     const TVantor3D_Color& color) { DrawLine(from, to, color); });
  }
  if (options_.EditorIcons) RenderEditorIcons();
}

// Relies on RenderEditorIcons having bound the quad, vertex format and texture, and on camera_
// being set. Taking the camera's rotation turns the icon towards the viewer.
void TVantor3D_Render::DrawIcon(const TVector3& position, const TVector3& scale) {
  Platform::GfxDevice& device = *Device();
  SetWorld(device, position, camera_->Rotation, scale);
  device.DrawPrimitive(Platform::GfxPrimitiveType::TriangleStrip, 0, 2);
}

// Markers for the map's invisible items, facing the viewer. Particle emitters and sound items get
// theirs when those services exist.
void TVantor3D_Render::RenderEditorIcons() {
  Platform::GfxDevice* device = Device();
  if (!device || !actorQuad_) return;
  // Triggers and dummies are drawn unlit. Lighting comes on only for the light icons further down.
  SetLighting(false);
  ForgetBoundMesh();
  device->SetFVF(kNormalVertexFormat);
  device->SetStreamSource(0, actorQuad_.get(), 0, sizeof(TNormalVertex));
  CullNone(*device);
  // Keeps the icons filled even if the scene was drawn as wireframe.
  device->SetRenderState(GfxRenderState::FillMode,
                         static_cast<std::uint32_t>(Platform::GfxFillMode::Solid));
  const TVector3 iconScale{25, 25, 25};
  textures_->SetTexture(triggerIcon_);
  for (int i = 0; i < triggers_->TriggerCount(); ++i)
    DrawIcon(triggers_->Trigger(i)->Position, iconScale);
  for (int i = 0; i < dummies_->DummyCount(); ++i) {
    const TVantor3D_DummyActor& dummy = *dummies_->Dummy(i);
    // Dummies show their own texture at their own scale, unlike triggers and lights, which share
    // one icon and size per kind.
    textures_->SetTexture(dummy.TextureIndex);
    DrawIcon(dummy.Position, dummy.Scale);
  }
  // Lit drawing lets the ambient term tint each icon: the white ambient material is multiplied by
  // the Ambient state set per light.
  device->SetRenderState(GfxRenderState::Lighting, 1);
  SetMaterial({1, 1, 1, 0}, {1, 1, 1, 1}, {1, 1, 1, 0});
  textures_->SetTexture(lightIcon_);
  for (int i = 0; i < lights_->LightCount(); ++i) {
    const TVantor3D_Light& light = *lights_->Light(i);
    // Channels are on a 0 to 255 scale, and adding 0.5 before the truncating cast rounds them:
    // 127.6 becomes 128.
    device->SetRenderState(GfxRenderState::Ambient,
                           Platform::GfxPackColor(255, static_cast<std::uint8_t>(light.Red + 0.5f),
                                                  static_cast<std::uint8_t>(light.Green + 0.5f),
                                                  static_cast<std::uint8_t>(light.Blue + 0.5f)));
    DrawIcon(light.Position, iconScale);
  }
  // Without this, the last light's color would stay behind as the ambient light. RenderEmitters
  // leaves the same white ambient and unlit state.
  device->SetRenderState(GfxRenderState::Ambient, 0xFFFFFFFF);
  device->SetRenderState(GfxRenderState::Lighting, 0);
}

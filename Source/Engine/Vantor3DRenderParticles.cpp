// The renderer's particle pass: the live sprites, lines and ribbons of a run of emitters that share
// particle type, texture and blend mode, written in world space into the particle stream and drawn
// in as few draws as the stream holds. A particle's color reaches the screen as the lit ambient
// term, taken from the vertex color, so particles of many emitters share their draws.
#include <algorithm>
#include <cmath>

#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DParticles.h"
#include "Engine/Vantor3DRender.h"
#include "Engine/Vantor3DTextures.h"
#include "Engine/Vantor3DVertexDefs.h"
#include "Framework/SarvoScreen.h"
#include "Platform/Gfx/GfxDevice.h"

using Platform::GfxRenderState;

namespace {

// A 0..255 color component as a byte: rounded, held inside the byte's range (256 would wrap to
// black), and 0 for a component that is not a number.
std::uint32_t ColorByte(float value) {
  if (!(value > 0)) return 0;
  if (value >= 255) return 255;
  return static_cast<std::uint32_t>(value + 0.5f);
}

std::uint32_t PackParticleColor(const float* color) {
  return 0xFF000000u | ColorByte(color[0]) << 16 | ColorByte(color[1]) << 8 |
         ColorByte(color[2]);
}

void PutVertex(TNormalVertex& out, const TVector3& p, std::uint32_t color, float u, float v) {
  out = {p.x, p.y, p.z, 0, 0, 0, color, u, v};
}

TVector3 Along(const TVector3& origin, const TVector3& right, float x, const TVector3& up,
               float y) {
  return {origin.x + right.x * x + up.x * y, origin.y + right.y * x + up.y * y,
          origin.z + right.z * x + up.z * y};
}

// The strip 0, 1, 2, 3 of a quad as the two triangles 0, 1, 2 and 2, 1, 3.
void PutQuad(TNormalVertex* out, const TVector3 (&corner)[4], std::uint32_t color,
             const float (&u)[4], const float (&v)[4]) {
  constexpr int kOrder[6] = {0, 1, 2, 2, 1, 3};
  for (int i = 0; i < 6; ++i) PutVertex(out[i], corner[kOrder[i]], color, u[kOrder[i]], v[kOrder[i]]);
}

void RowsOf(const TVector3& rotation, TVector3& right, TVector3& up) {
  TMatrix r;
  MatrixRotationYawPitchRoll(r, rotation.x, rotation.y, rotation.z);
  right = {r.m[0][0], r.m[0][1], r.m[0][2]};
  up = {r.m[1][0], r.m[1][1], r.m[1][2]};
}

}  // namespace

template <class Fill>
void TVantor3D_Render::StreamParticles(Platform::GfxPrimitiveType type, std::uint32_t unit,
                                       std::uint32_t verticesPerPrimitive, std::uint32_t count,
                                       Fill&& fill) {
  Platform::GfxDevice& device = *Device();
  const std::uint32_t unitBytes = unit * sizeof(TNormalVertex);
  while (count > 0) {
    std::uint32_t flags = Platform::kGfxLockNoOverwrite;
    if (particleOffset_ + unitBytes > particleStream_->Length()) {
      particleOffset_ = 0;
      flags = Platform::kGfxLockDiscard;
    }
    const std::uint32_t units =
        std::min(count, (particleStream_->Length() - particleOffset_) / unitBytes);
    void* data = nullptr;
    if (!Platform::GfxSucceeded(
            particleStream_->Lock(particleOffset_, units * unitBytes, &data, flags)))
      return;
    fill(static_cast<TNormalVertex*>(data), units);
    particleStream_->Unlock();
    ForgetBoundMesh();
    device.SetStreamSource(0, particleStream_.get(), 0, sizeof(TNormalVertex));
    const std::uint32_t primitives = units * unit / verticesPerPrimitive;
    device.DrawPrimitive(type, particleOffset_ / sizeof(TNormalVertex), primitives);
    particleOffset_ += units * unitBytes;
    if (type == Platform::GfxPrimitiveType::TriangleList)
      triangleCount_ += static_cast<std::int32_t>(primitives);
    count -= units;
  }
}

void TVantor3D_Render::RenderEmitter(int index) {
  if (particles_ && particles_->Emitter(index)) RenderEmitters(index, index + 1);
}

void TVantor3D_Render::RenderEmitters(int first, int end) {
  Platform::GfxDevice* device = Device();
  if (!device || !particleStream_ || !camera_) return;
  const TVantor3D_ParticleEmitter& emitter = *particles_->Emitter(first);
  device->SetRenderState(GfxRenderState::ZWriteEnable, 0);
  device->SetRenderState(GfxRenderState::CullMode,
                         static_cast<std::uint32_t>(Platform::GfxCull::None));
  device->SetRenderState(GfxRenderState::Lighting, 1);
  device->SetRenderState(GfxRenderState::FillMode,
                         static_cast<std::uint32_t>(Platform::GfxFillMode::Solid));
  SetMaterial({1, 1, 1, 0}, {1, 1, 1, 0}, {1, 1, 1, 0});
  textures_->SetTexture(-1);
  textures_->SetTexture(emitter.TextureIndex);
  TMatrix identity;
  MatrixIdentity(identity);
  device->SetTransform(Platform::GfxTransformState::World, identity);
  switch (emitter.ParticleType) {
    case 0: RenderSprites(first, end); break;
    case 1: RenderLines(first, end); break;
    case 2: RenderRibbons(first, end); break;
    default: break;  // mesh particles are drawn with the mesh items
  }
  device->SetRenderState(GfxRenderState::AmbientMaterialSource,
                         static_cast<std::uint32_t>(Platform::GfxMaterialSource::Material));
  textures_->SetTexture(-1);
  device->SetRenderState(GfxRenderState::Ambient, 0xFFFFFFFF);
  device->SetRenderState(GfxRenderState::Lighting, 0);
}

namespace {

// The lit color becomes the vertex color times white ambient light.
void TakeAmbientFromVertices(Platform::GfxDevice& device) {
  device.SetRenderState(GfxRenderState::ColorVertex, 1);
  device.SetRenderState(GfxRenderState::AmbientMaterialSource,
                        static_cast<std::uint32_t>(Platform::GfxMaterialSource::Color1));
  device.SetRenderState(GfxRenderState::Ambient, 0xFFFFFFFF);
}

// Walks the live particles (or ribbon segments) of a run of emitters in list and slot order.
class TParticleCursor {
 public:
  TParticleCursor(const TVantor3D_ParticleEngine& engine, int first, int end)
      : engine_(engine), emitter_(first), end_(end) {}
  // Moves to the next slot that `wanted` accepts; false when the run is done.
  template <class Wanted>
  bool Next(Wanted&& wanted) {
    for (; emitter_ < end_; ++emitter_, slot_ = 0) {
      const std::vector<TVantor3D_Particle>& slots = Emitter().Particles();
      while (slot_ < slots.size()) {
        const std::size_t slot = slot_++;
        if (wanted(Emitter(), slot)) {
          current_ = slot;
          return true;
        }
      }
    }
    return false;
  }
  const TVantor3D_ParticleEmitter& Emitter() const { return *engine_.Emitter(emitter_); }
  const TVantor3D_Particle& Particle() const { return Emitter().Particles()[current_]; }
  int Slot() const { return static_cast<int>(current_); }

 private:
  const TVantor3D_ParticleEngine& engine_;
  int emitter_;
  int end_;
  std::size_t slot_ = 0;
  std::size_t current_ = 0;
};

bool IsAlive(const TVantor3D_ParticleEmitter& emitter, std::size_t slot) {
  return emitter.Particles()[slot].Alive;
}

// A live particle joined to the live particle spawned after it.
bool StartsSegment(const TVantor3D_ParticleEmitter& emitter, std::size_t slot) {
  const std::vector<TVantor3D_Particle>& slots = emitter.Particles();
  const TVantor3D_Particle& a = slots[slot];
  return a.Alive && a.Link >= 0 && a.Link < static_cast<std::int32_t>(slots.size()) &&
         slots[a.Link].Alive;
}

std::uint32_t CountOf(const TVantor3D_ParticleEngine& engine, int first, int end,
                      bool (*wanted)(const TVantor3D_ParticleEmitter&, std::size_t)) {
  std::uint32_t count = 0;
  for (int e = first; e < end; ++e) {
    const TVantor3D_ParticleEmitter& emitter = *engine.Emitter(e);
    for (std::size_t slot = 0; slot < emitter.Particles().size(); ++slot)
      count += wanted(emitter, slot) ? 1 : 0;
  }
  return count;
}

// A sprite's corners: camera-facing with its own roll in facing mode 0, turned by its own rotation
// in modes 1 and 2. Atlas quads hang from their corner at the particle; plain sprites are centered.
void PutSprite(TNormalVertex* out, const TVantor3D_ParticleEmitter& emitter, int slot,
               const TVector3& cameraRight, const TVector3& cameraUp) {
  const TVantor3D_Particle& p = emitter.Particles()[slot];
  const bool atlas = emitter.AtlasColumns > 1 || emitter.AtlasRows > 1;
  const float x1 = atlas ? 1.0f : 0.5f, x0 = atlas ? 0.0f : -0.5f;
  const float y1 = atlas ? 0.0f : 0.5f, y0 = atlas ? -1.0f : -0.5f;
  TVector3 right = cameraRight, up = cameraUp;
  float roll = p.Rotation.z;
  if (emitter.FacingMode != 0) {
    RowsOf(p.Rotation, right, up);
    roll = 0;
  }
  const float c = std::cos(roll), s = std::sin(roll);
  // The corner (x, y) scaled, turned by the roll in its own plane, then along the rows.
  const auto corner = [&](float x, float y) {
    const float sx = x * p.Scale.x, sy = y * p.Scale.y;
    return Along(p.Position, right, sx * c - sy * s, up, sx * s + sy * c);
  };
  const TVector3 corners[4] = {corner(x1, y1), corner(x1, y0), corner(x0, y1), corner(x0, y0)};
  float u[4] = {1, 1, 0, 0}, v[4] = {0, 1, 0, 1};
  if (atlas) {
    const TVantor3D_AtlasCell cell = ParticleAtlasCell(emitter, slot);
    u[0] = u[1] = cell.Right;
    u[2] = u[3] = cell.Left;
    v[0] = v[2] = cell.Top;
    v[1] = v[3] = cell.Bottom;
  }
  PutQuad(out, corners, PackParticleColor(p.Color), u, v);
}

}  // namespace

void TVantor3D_Render::RenderSprites(int first, int end) {
  Platform::GfxDevice& device = *Device();
  textures_->SetBlendMode(particles_->Emitter(first)->BlendMode);
  device.SetRenderState(GfxRenderState::ZWriteEnable, 0);
  TakeAmbientFromVertices(device);
  TVector3 right, up;
  RowsOf({camera_->Rotation.x, camera_->Rotation.y, 0}, right, up);
  // Facing modes past 2 draw nothing.
  const auto drawn = [](const TVantor3D_ParticleEmitter& emitter, std::size_t slot) {
    return emitter.FacingMode <= 2 && IsAlive(emitter, slot);
  };
  std::uint32_t count = 0;
  for (int e = first; e < end; ++e) {
    if (particles_->Emitter(e)->FacingMode <= 2) count += CountOf(*particles_, e, e + 1, IsAlive);
  }
  TParticleCursor cursor(*particles_, first, end);
  StreamParticles(Platform::GfxPrimitiveType::TriangleList, 6, 3, count,
                  [&](TNormalVertex* out, std::uint32_t units) {
                    for (std::uint32_t i = 0; i < units && cursor.Next(drawn); ++i)
                      PutSprite(out + i * 6, cursor.Emitter(), cursor.Slot(), right, up);
                  });
}

// Lines trail behind their particle along the velocity, scaled by the particle's x size; the
// head takes its color, the tail its end color, both opaque.
void TVantor3D_Render::RenderLines(int first, int end) {
  Platform::GfxDevice& device = *Device();
  textures_->SetTexture(-1);
  device.SetRenderState(GfxRenderState::ZWriteEnable, 0);
  device.SetRenderState(GfxRenderState::ColorVertex, 1);
  device.SetRenderState(GfxRenderState::Lighting, 0);
  textures_->SetBlendMode(particles_->Emitter(first)->BlendMode);
  device.SetRenderState(GfxRenderState::Ambient, 0);
  TParticleCursor cursor(*particles_, first, end);
  StreamParticles(Platform::GfxPrimitiveType::LineList, 2, 2,
                  CountOf(*particles_, first, end, IsAlive),
                  [&](TNormalVertex* out, std::uint32_t units) {
                    for (std::uint32_t i = 0; i < units && cursor.Next(IsAlive); ++i) {
                      const TVantor3D_Particle& p = cursor.Particle();
                      const TVector3 tail{p.Position.x - p.Scale.x * p.Velocity.x,
                                          p.Position.y - p.Scale.x * p.Velocity.y,
                                          p.Position.z - p.Scale.x * p.Velocity.z};
                      PutVertex(out[i * 2], p.Position, PackParticleColor(p.Color), 0, 0);
                      PutVertex(out[i * 2 + 1], tail, PackParticleColor(p.EndColor), 1, 1);
                    }
                  });
}

// A ribbon joins each live particle to the live particle spawned after it, standing upright: each
// end spreads along the world y axis by its particle's x size, colored by the later particle.
void TVantor3D_Render::RenderRibbons(int first, int end) {
  Platform::GfxDevice& device = *Device();
  textures_->SetBlendMode(particles_->Emitter(first)->BlendMode);
  device.SetRenderState(GfxRenderState::ZWriteEnable, 0);
  TakeAmbientFromVertices(device);
  const float u[4] = {1, 1, 0, 0}, v[4] = {0, 1, 0, 1};
  TParticleCursor cursor(*particles_, first, end);
  StreamParticles(
      Platform::GfxPrimitiveType::TriangleList, 6, 3,
      CountOf(*particles_, first, end, StartsSegment),
      [&](TNormalVertex* out, std::uint32_t units) {
        for (std::uint32_t i = 0; i < units && cursor.Next(StartsSegment); ++i) {
          const TVantor3D_Particle& a = cursor.Particle();
          const TVantor3D_Particle& b = cursor.Emitter().Particles()[a.Link];
          const TVector3 corners[4] = {{a.Position.x, a.Position.y + a.Scale.x, a.Position.z},
                                       {a.Position.x, a.Position.y - a.Scale.x, a.Position.z},
                                       {b.Position.x, b.Position.y + b.Scale.x, b.Position.z},
                                       {b.Position.x, b.Position.y - b.Scale.x, b.Position.z}};
          PutQuad(out + i * 6, corners, PackParticleColor(b.Color), u, v);
        }
      });
}

// The renderer's particle pass: the live sprites, lines and ribbons of a run of emitters that share
// particle type, texture and blend mode, written in world space into the particle stream and drawn
// in as few draws as the stream holds: sprites and ribbons as four-vertex quads through the
// renderer's quad index buffer, lines as line lists. A particle's color reaches the screen as the
// lit ambient term, taken from the vertex color, so particles of many emitters share their draws.
#include <algorithm>

#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DParticleQuads.h"
#include "Engine/Vantor3DParticles.h"
#include "Engine/Vantor3DRender.h"
#include "Engine/Vantor3DTextures.h"
#include "Engine/Vantor3DVertexDefs.h"
#include "Framework/SarvoScreen.h"
#include "Platform/Gfx/GfxDevice.h"

using Platform::GfxRenderState;

namespace {

void PutVertex(TNormalVertex& out, const TVector3& p, std::uint32_t color, float u, float v) {
  out = {p.x, p.y, p.z, 0, 0, 0, color, u, v};
}

}  // namespace

template <class Fill>
void TVantor3D_Render::StreamParticles(bool quads, std::uint32_t count, Fill&& fill) {
  Platform::GfxDevice& device = *Device();
  const std::uint32_t unit = quads ? 4 : 2;
  const std::uint32_t unitBytes = unit * sizeof(TNormalVertex);
  const std::uint32_t length = particleStream_->Length();
  // A draw of quads reaches no further than the index buffer.
  const std::uint32_t mostUnits = quads ? particleQuadCount_ : length / unitBytes;
  while (count > 0) {
    std::uint32_t flags = Platform::kGfxLockNoOverwrite;
    // What would fit into the buffer from its start but not into what is left starts again at
    // the start, so that it takes one draw.
    const std::uint64_t wanted = std::uint64_t{std::min(count, mostUnits)} * unitBytes;
    if (particleOffset_ + wanted > length) {
      particleOffset_ = 0;
      flags = Platform::kGfxLockDiscard;
    }
    const std::uint32_t units =
        std::min({count, mostUnits, (length - particleOffset_) / unitBytes});
    void* data = nullptr;
    if (!Platform::GfxSucceeded(
            particleStream_->Lock(particleOffset_, units * unitBytes, &data, flags)))
      return;
    const std::uint32_t written = fill(static_cast<TNormalVertex*>(data), units);
    particleStream_->Unlock();
    ForgetBoundMesh();
    device.SetStreamSource(0, particleStream_.get(), 0, sizeof(TNormalVertex));
    const std::uint32_t firstVertex = particleOffset_ / sizeof(TNormalVertex);
    if (quads) {
      device.SetIndices(particleQuads_.get());
      device.DrawIndexedPrimitive(Platform::GfxPrimitiveType::TriangleList, firstVertex, 0,
                                  written * 4, 0, written * 2);
      triangleCount_ += static_cast<std::int32_t>(written * 2);
    } else {
      device.DrawPrimitive(Platform::GfxPrimitiveType::LineList, firstVertex, written);
    }
    particleOffset_ += units * unitBytes;
    count -= units;
  }
}

void TVantor3D_Render::RenderEmitter(int index) {
  if (particles_ && particles_->Emitter(index)) RenderEmitters(index, index + 1);
}

void TVantor3D_Render::RenderEmitters(int first, int end) {
  Platform::GfxDevice* device = Device();
  if (!device || !particleStream_ || !particleQuads_ || !camera_) return;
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

}  // namespace

void TVantor3D_Render::RenderSprites(int first, int end) {
  Platform::GfxDevice& device = *Device();
  textures_->SetBlendMode(particles_->Emitter(first)->BlendMode);
  device.SetRenderState(GfxRenderState::ZWriteEnable, 0);
  TakeAmbientFromVertices(device);
  TVantor3D_SpriteQuads sprites(*particles_, first, end, camera_->Rotation);
  StreamParticles(true, sprites.Remaining(), [&](TNormalVertex* out, std::uint32_t units) {
    return sprites.Write(out, units);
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
  StreamParticles(false, CountOf(*particles_, first, end, IsAlive),
                  [&](TNormalVertex* out, std::uint32_t units) {
                    std::uint32_t i = 0;
                    for (; i < units && cursor.Next(IsAlive); ++i) {
                      const TVantor3D_Particle& p = cursor.Particle();
                      const TVector3 tail{p.Position.x - p.Scale.x * p.Velocity.x,
                                          p.Position.y - p.Scale.x * p.Velocity.y,
                                          p.Position.z - p.Scale.x * p.Velocity.z};
                      PutVertex(out[i * 2], p.Position, PackParticleColor(p.Color), 0, 0);
                      PutVertex(out[i * 2 + 1], tail, PackParticleColor(p.EndColor), 1, 1);
                    }
                    return i;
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
  StreamParticles(true, CountOf(*particles_, first, end, StartsSegment),
                  [&](TNormalVertex* out, std::uint32_t units) {
                    std::uint32_t i = 0;
                    for (; i < units && cursor.Next(StartsSegment); ++i) {
                      const TVantor3D_Particle& a = cursor.Particle();
                      const TVantor3D_Particle& b = cursor.Emitter().Particles()[a.Link];
                      const TVector3 corners[4] = {
                          {a.Position.x, a.Position.y + a.Scale.x, a.Position.z},
                          {a.Position.x, a.Position.y - a.Scale.x, a.Position.z},
                          {b.Position.x, b.Position.y + b.Scale.x, b.Position.z},
                          {b.Position.x, b.Position.y - b.Scale.x, b.Position.z}};
                      PutParticleQuad(out + i * 4, corners, PackParticleColor(b.Color), u, v);
                    }
                    return i;
                  });
}

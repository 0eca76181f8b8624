// Sprite quads written straight into the particle stream: each emitter's constants are taken once,
// and each live particle costs four vertex writes, and a sine and cosine when it rolls.
#include "Engine/Vantor3DParticleQuads.h"

#include <cmath>

#include "Engine/Vantor3DUtils.h"

namespace {

void RowsOf(const TVector3& rotation, TVector3& right, TVector3& up) {
  TMatrix r;
  MatrixRotationYawPitchRoll(r, rotation.x, rotation.y, rotation.z);
  right = {r.m[0][0], r.m[0][1], r.m[0][2]};
  up = {r.m[1][0], r.m[1][1], r.m[1][2]};
}

bool Drawn(const TVantor3D_ParticleEmitter& emitter) { return emitter.FacingMode <= 2; }

// The corners' place in the quad's own plane before scaling and turning.
struct TQuadShape {
  float x1, x0, y1, y0;
};
constexpr TQuadShape kCentered{0.5f, -0.5f, 0.5f, -0.5f};
constexpr TQuadShape kHanging{1, 0, 0, -1};

}  // namespace

void PutParticleQuad(TNormalVertex* out, const TVector3 (&corner)[4], std::uint32_t color,
                     const float (&u)[4], const float (&v)[4]) {
  for (int i = 0; i < 4; ++i)
    out[i] = {corner[i].x, corner[i].y, corner[i].z, 0, 0, 0, color, u[i], v[i]};
}

TVantor3D_SpriteQuads::TVantor3D_SpriteQuads(const TVantor3D_ParticleEngine& engine, int first,
                                             int end, const TVector3& cameraRotation)
    : engine_(engine), emitter_(first), end_(end) {
  RowsOf({cameraRotation.x, cameraRotation.y, 0}, cameraRight_, cameraUp_);
  for (int e = first; e < end; ++e) {
    const TVantor3D_ParticleEmitter& emitter = *engine.Emitter(e);
    if (Drawn(emitter)) remaining_ += static_cast<std::uint32_t>(emitter.AliveCount());
  }
}

std::uint32_t TVantor3D_SpriteQuads::Write(TNormalVertex* out, std::uint32_t capacity) {
  std::uint32_t written = 0;
  for (; emitter_ < end_ && written < capacity; ++emitter_, slot_ = 0) {
    const TVantor3D_ParticleEmitter& emitter = *engine_.Emitter(emitter_);
    if (!Drawn(emitter)) continue;
    const std::vector<TVantor3D_Particle>& slots = emitter.Particles();
    const bool atlas = emitter.AtlasColumns > 1 || emitter.AtlasRows > 1;
    const TQuadShape shape = atlas ? kHanging : kCentered;
    const bool facesCamera = emitter.FacingMode == 0;
    for (; slot_ < slots.size() && written < capacity; ++slot_) {
      const TVantor3D_Particle& p = slots[slot_];
      if (!p.Alive) continue;
      TVector3 right = cameraRight_, up = cameraUp_;
      float roll = p.Rotation.z;
      if (!facesCamera) {
        RowsOf(p.Rotation, right, up);
        roll = 0;
      }
      // Many sprites never roll; they need no sine.
      const float c = roll != 0 ? std::cos(roll) : 1, s = roll != 0 ? std::sin(roll) : 0;
      // The corner (x, y) scaled, turned by the roll in its own plane, then along the rows.
      const auto corner = [&](float x, float y) -> TVector3 {
        const float sx = x * p.Scale.x, sy = y * p.Scale.y;
        const float along = sx * c - sy * s, upward = sx * s + sy * c;
        return {p.Position.x + right.x * along + up.x * upward,
                p.Position.y + right.y * along + up.y * upward,
                p.Position.z + right.z * along + up.z * upward};
      };
      const TVector3 corners[4] = {corner(shape.x1, shape.y1), corner(shape.x1, shape.y0),
                                   corner(shape.x0, shape.y1), corner(shape.x0, shape.y0)};
      float u[4] = {1, 1, 0, 0}, v[4] = {0, 1, 0, 1};
      if (atlas) {
        const TVantor3D_AtlasCell cell = ParticleAtlasCell(emitter, static_cast<int>(slot_));
        u[0] = u[1] = cell.Right;
        u[2] = u[3] = cell.Left;
        v[0] = v[2] = cell.Top;
        v[1] = v[3] = cell.Bottom;
      }
      PutParticleQuad(out + std::size_t{written} * 4, corners, PackParticleColor(p.Color), u, v);
      ++written;
    }
    if (slot_ < slots.size()) break;  // the caller's buffer is full inside this emitter
  }
  remaining_ -= written;
  return written;
}

// The particle pass's quads: each live sprite of a run of emitters as four world-space vertices
// in strip order (0, 1, 2, 3; corners 0 and 3 opposite), which the renderer draws as the two
// triangles 0, 1, 2 and 2, 1, 3 of a shared index buffer. A particle's color travels as the
// vertex color. Kept apart from the drawing so that the fill can be measured and tested alone.
// Depends on the particle emitters and the vertex definitions.
#pragma once

#include <cstdint>

#include "Engine/Vantor3DParticles.h"
#include "Engine/Vantor3DVertexDefs.h"

// A 0..255 color component as a byte: rounded, held inside the byte's range (256 would wrap to
// black), and 0 for a component that is not a number.
inline std::uint32_t ParticleColorByte(float value) {
  if (!(value > 0)) return 0;
  if (value >= 255) return 255;
  return static_cast<std::uint32_t>(value + 0.5f);
}

// A 0..255 color as an opaque packed vertex color.
inline std::uint32_t PackParticleColor(const float* color) {
  return 0xFF000000u | ParticleColorByte(color[0]) << 16 | ParticleColorByte(color[1]) << 8 |
         ParticleColorByte(color[2]);
}

// Writes the four corners of a quad in strip order, each with the color and its (u, v).
void PutParticleQuad(TNormalVertex* out, const TVector3 (&corner)[4], std::uint32_t color,
                     const float (&u)[4], const float (&v)[4]);

// The sprites (particle type 0) of the emitters [first, end) of a particle engine, written in
// list and slot order, in as many stretches as the caller's buffers need. Facing mode 0 faces the
// camera of `cameraRotation` and turns by the particle's own roll; modes 1 and 2 take the
// particle's own rotation; other modes draw nothing. Atlas quads hang from their corner at the
// particle, with the particle's atlas cell; plain sprites are centered and show the whole
// texture. The particles must not change while a run is written.
class TVantor3D_SpriteQuads {
 public:
  TVantor3D_SpriteQuads(const TVantor3D_ParticleEngine& engine, int first, int end,
                        const TVector3& cameraRotation);
  // The sprites not yet written.
  std::uint32_t Remaining() const { return remaining_; }
  // Writes the next sprites, at most `capacity` of them, four vertices each; answers how many.
  std::uint32_t Write(TNormalVertex* out, std::uint32_t capacity);

 private:
  const TVantor3D_ParticleEngine& engine_;
  int emitter_;
  int end_;
  std::size_t slot_ = 0;
  std::uint32_t remaining_ = 0;
  TVector3 cameraRight_, cameraUp_;
};

// The sprite quads of the particle pass: corners facing the camera and turned by the roll,
// colors and texture coordinates, and runs written in stretches exactly as at once.
#include "Engine/Vantor3DParticleQuads.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

constexpr float kHalfTurn = std::numbers::pi_v<float>;

// An emitter of still particles at (10, 20, 30), sized 4 x 2, rolled by `roll`, all spawned by
// one update.
TVantor3D_ParticleEmitter& AddStill(TVantor3D_ParticleEngine& engine, float roll, int count) {
  TVantor3D_ParticleEmitter& emitter = *engine.Emitter(engine.AddEmitter("still"));
  emitter.LoadFromString(
      "Emitter=still;MaxlifeTime=10000000;MinlifeTime=10000000;"
      "MinScale=(400000,200000,100000);MaxScale=(400000,200000,100000);"
      "br=255;bg=128;bb=0;er=255;eg=128;eb=0;SpawnInterval=1;");
  emitter.SetMaxParticles(count);
  emitter.MinRotation = emitter.MaxRotation = {0, 0, roll};
  emitter.Position = {10, 20, 30};
  emitter.UpdateEmitter(0.01f);
  return emitter;
}

TEST(ParticleQuadsTest, SpritesFaceTheCameraTurnedByTheirRoll) {
  struct Case {
    const char* what;
    float cameraYaw, roll;
    TVector3 corner0;  // the quad's (0.5, 0.5) corner
  };
  const Case cases[] = {
      {"facing +z", 0, 0, {12, 21, 30}},
      {"rolled a quarter turn", 0, kHalfTurn / 2, {9, 22, 30}},
      {"camera turned a quarter to the right", kHalfTurn / 2, 0, {10, 21, 28}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TVantor3D_ParticleEngine engine;
    AddStill(engine, c.roll, 1);
    TVantor3D_SpriteQuads quads(engine, 0, 1, {c.cameraYaw, 0, 0});
    ASSERT_EQ(quads.Remaining(), 1u);
    TNormalVertex out[4];
    ASSERT_EQ(quads.Write(out, 1), 1u);
    EXPECT_EQ(quads.Remaining(), 0u);
    EXPECT_NEAR(out[0].x, c.corner0.x, 1e-4f);
    EXPECT_NEAR(out[0].y, c.corner0.y, 1e-4f);
    EXPECT_NEAR(out[0].z, c.corner0.z, 1e-4f);
    // Corner 3 lies opposite corner 0 across the particle.
    EXPECT_NEAR(out[0].x + out[3].x, 20, 1e-4f);
    EXPECT_NEAR(out[0].y + out[3].y, 40, 1e-4f);
    EXPECT_NEAR(out[0].z + out[3].z, 60, 1e-4f);
    const float u[4] = {1, 1, 0, 0}, v[4] = {0, 1, 0, 1};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(out[i].color, 0xFFFF8000u);
      EXPECT_EQ(out[i].u, u[i]);
      EXPECT_EQ(out[i].v, v[i]);
    }
  }
}

// Three emitters, the middle one in a facing mode that draws nothing, written seven sprites at a
// time: the same vertices as all at once, and nothing of the middle one.
TEST(ParticleQuadsTest, ARunWrittenInStretchesMatchesOneWrite) {
  TVantor3D_ParticleEngine engine;
  AddStill(engine, 0.3f, 40);
  AddStill(engine, 0, 25).FacingMode = 3;
  AddStill(engine, -0.7f, 30).Position = {-5, 0, 0};
  engine.Emitter(2)->UpdateEmitter(0);  // the last emitter's particles stay where it spawned them
  TVantor3D_SpriteQuads whole(engine, 0, 3, {0.2f, 0.1f, 0});
  ASSERT_EQ(whole.Remaining(), 70u);
  std::vector<TNormalVertex> once(70 * 4), stretched(70 * 4);
  ASSERT_EQ(whole.Write(once.data(), 100), 70u);
  TVantor3D_SpriteQuads parts(engine, 0, 3, {0.2f, 0.1f, 0});
  std::uint32_t done = 0;
  while (parts.Remaining() > 0) {
    const std::uint32_t written = parts.Write(stretched.data() + done * 4, 7);
    ASSERT_GT(written, 0u);
    done += written;
  }
  ASSERT_EQ(done, 70u);
  EXPECT_EQ(parts.Write(stretched.data(), 7), 0u) << "nothing past the run";
  EXPECT_EQ(std::memcmp(once.data(), stretched.data(), once.size() * sizeof(TNormalVertex)), 0);
}

}  // namespace

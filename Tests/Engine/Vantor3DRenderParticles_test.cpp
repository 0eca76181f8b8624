/*
 * Checks how particles look and what they cost by running emitters through whole engine frames. A
 * test describes an emitter in a script line, and presenting a frame then spawns and moves its
 * particles and draws them. The tests read single pixels of the presented picture, the emitters'
 * live counts and the device's draw counter. Emitters have to be set up before the frame that
 * spawns from them, and live counts are asserted before pixels or draws are judged, since those
 * mean little with particles missing. Script numbers are in 100000ths, so a scale of 2000000 is 20
 * units, or 24 pixels at the depth used here.
 */
#include <gtest/gtest.h>

#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DGeometry.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DMeshList.h"
#include "Engine/Vantor3DParticles.h"
#include "Engine/Vantor3DRender.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"
#include "Platform/Gfx/GfxDevice.h"
#include "Support/EngineFrame.h"
#include "Support/PixelProbe.h"

namespace {

// An engine without a map, looking along +z from the origin: at depth 100 one unit is 1.2 pixels.
class RenderParticlesTest : public ::testing::Test {
 protected:
  // The log form is created before the engine. The base folder is the run directory, from which
  // the mesh test names its mesh and texture files.
  RenderParticlesTest() : form_("particles", 320, 240) {
    CreateLogForm();
    engine_ = std::make_unique<TVantor3D_Engine>(&form_, ZINDAR_RUN_DIR);
    engine_->Init(form_.Handle(), 320, 240, 32);
    engine_->Camera->Position = {0, 0, 0};
    engine_->Camera->Rotation = {0, 0, 0};
  }

  // An untextured, unblended emitter whose particles stand still at (x, y, 100) for a long life.
  TVantor3D_ParticleEmitter& AddEmitter(const std::string& line, float x, float y) {
    TVantor3D_ParticleEmitter& emitter =
        *engine_->Particles->Emitter(engine_->Particles->AddEmitter("e"));
    // The test's own text comes last, so that a key it repeats, such as SpawnInterval or
    // MaxlifeTime, overrides the default given here. The default life of 10000000 is 100 seconds.
    emitter.LoadFromString(
        "Emitter=e;MaxlifeTime=10000000;MinlifeTime=10000000;BlendMode=-1;"
        "SpawnInterval=1000;" +
        line);
    // Set after loading, so the position does not depend on the script text.
    emitter.Position = {x, y, 100};
    return emitter;
  }

  // Declared before the engine, which is given its address, so that it is destroyed after it.
  Platform::Form form_;
  std::unique_ptr<TVantor3D_Engine> engine_;
};

TEST_F(RenderParticlesTest, SpritesShowTheirColorAndAComponentOf256ShowsFull) {
  // Start and end colors are equal, so the particle's age cannot change what is read. At x -20 the
  // sprite is centered on pixel 136 and covers about 124 to 148; its twin covers 172 to 196, which
  // leaves 160 black.
  AddEmitter(
      "MinScale=(2000000,2000000,100000);MaxScale=(2000000,2000000,100000);"
      "br=256;bg=0;bb=0;er=256;eg=0;eb=0;MaxParticles=1;",
      -20, 0);
  AddEmitter(
      "MinScale=(2000000,2000000,100000);MaxScale=(2000000,2000000,100000);"
      "br=0;bg=0;bb=255;er=0;eg=0;eb=255;MaxParticles=1;",
      20, 0);
  const Platform::GfxPixels picture = ZindarTest::PresentedFrame(*engine_);
  const ZindarTest::Rgba left = ZindarTest::PixelAt(picture, 160 - 24, 120);
  const ZindarTest::Rgba right = ZindarTest::PixelAt(picture, 160 + 24, 120);
  const ZindarTest::Rgba gap = ZindarTest::PixelAt(picture, 160, 120);
  EXPECT_GT(left.r, 240) << "256 is held at full red, not wrapped to black";
  EXPECT_LT(left.g + left.b, 20);
  EXPECT_GT(right.b, 240);
  EXPECT_LT(right.r + right.g, 20);
  EXPECT_LT(gap.r + gap.g + gap.b, 20) << "nothing between the two sprites";
}

TEST_F(RenderParticlesTest, EmittersSharingTextureAndBlendModeShareOneDraw) {
  for (int i = 0; i < 5; ++i)
    AddEmitter(
        "MinScale=(100000,100000,100000);MaxScale=(100000,100000,100000);br=255;"
        "MaxParticles=300;SpawnInterval=1;",
        static_cast<float>(i * 5 - 10), 0);
  ZindarTest::PresentedFrame(*engine_);
  int alive = 0;
  for (int i = 0; i < 5; ++i) alive += engine_->Particles->Emitter(i)->AliveCount();
  // The draw count below proves batching only if 5 x 300 quads are really there.
  ASSERT_EQ(alive, 1500);
  const Platform::GfxDevice& device = *engine_->Screen->Device();
  const std::uint64_t before = device.Counters().draws;
  // The frame is run step by step with no time passing, so the draw count belongs to the same 1500
  // particles.
  engine_->BeginFrame();
  engine_->Particles->UpdateEmitters(0);
  engine_->Render->RenderScene(engine_->Camera.get());
  engine_->EndFrame();
  EXPECT_EQ(device.Counters().draws - before, 1u) << "1500 quads, one texture, one blend mode";
}

// 15000 sprites on the left overfill the particle stream, so the 100 on the right come in a
// second draw, and both show.
TEST_F(RenderParticlesTest, ARunLongerThanTheStreamTakesADrawPerStretchAndShowsAll) {
  // A spawn interval of 1 is 10 microseconds, so 15000 particles need 0.15 seconds, less than the
  // 0.2 given to the first frame.
  const std::string sprites =
      "MinScale=(2000000,2000000,100000);MaxScale=(2000000,2000000,100000);"
      "br=255;bg=255;bb=255;er=255;eg=255;eb=255;SpawnInterval=1;";
  AddEmitter(sprites + "MaxParticles=15000;", -20, 0);
  AddEmitter(sprites + "MaxParticles=100;", 20, 0);
  ZindarTest::PresentedFrame(*engine_, 0.2f);  // long enough to fill every slot
  ASSERT_EQ(engine_->Particles->Emitter(0)->AliveCount(), 15000);
  ASSERT_EQ(engine_->Particles->Emitter(1)->AliveCount(), 100);
  const Platform::GfxDevice& device = *engine_->Screen->Device();
  const std::uint64_t before = device.Counters().draws;
  // Zero seconds keep the particles as counted above while their draws are measured.
  const Platform::GfxPixels picture = ZindarTest::PresentedFrame(*engine_, 0);
  EXPECT_EQ(device.Counters().draws - before, 2u);
  for (const int x : {160 - 24, 160 + 24}) {
    const ZindarTest::Rgba p = ZindarTest::PixelAt(picture, x, 120);
    // Full white sums to 765, so 700 asks for a nearly white sprite on both sides, the one from
    // the second draw included.
    EXPECT_GT(p.r + p.g + p.b, 700) << "a sprite at " << x;
  }
  const ZindarTest::Rgba gap = ZindarTest::PixelAt(picture, 160, 120);
  EXPECT_LT(gap.r + gap.g + gap.b, 20);
}

TEST_F(RenderParticlesTest, RibbonsJoinEachLiveParticleToTheNextSpawned) {
  TVantor3D_ParticleEmitter& emitter = AddEmitter(
      "MinScale=(1000000,1000000,0);MaxScale=(1000000,1000000,0);br=255;bg=255;"
      "bb=255;er=255;eg=255;eb=255;MaxParticles=3;SpawnInterval=40000;PT=2;",
      0, 0);
  // Set before the first frame, so that particles spawn with it; equal bounds leave nothing to
  // chance.
  emitter.MinVelocity = emitter.MaxVelocity = {30, 0, 0};
  const Platform::GfxPixels lone = ZindarTest::PresentedFrame(*engine_, 0.2f);
  ASSERT_EQ(emitter.AliveCount(), 1);
  // After 0.2 seconds at 30 units a second the particle is 6 units out, about 7 pixels, so this
  // probes the particle itself.
  const ZindarTest::Rgba alone = ZindarTest::PixelAt(lone, 160 + 7, 120);
  EXPECT_LT(alone.r + alone.g + alone.b, 20) << "one particle makes no segment";
  // Two more spawn, at x 21 and 14, while the first reaches 27: segments span x 14 to 27.
  const Platform::GfxPixels joined = ZindarTest::PresentedFrame(*engine_, 0.7f);
  ASSERT_EQ(emitter.AliveCount(), 3);
  // 24 pixels are 20 units, between the 14 and 27 that the segments span; 40 pixels are 33 units,
  // past their end.
  const ZindarTest::Rgba inside = ZindarTest::PixelAt(joined, 160 + 24, 120);
  const ZindarTest::Rgba beyond = ZindarTest::PixelAt(joined, 160 + 40, 120);
  EXPECT_GT(inside.r + inside.g + inside.b, 600);
  EXPECT_LT(beyond.r + beyond.g + beyond.b, 20) << "nothing past the first particle";
}

// The brightest pixel of a column between two rows.
ZindarTest::Rgba Brightest(const Platform::GfxPixels& picture, int x, int top, int bottom) {
  // A thin line may fall on any of the rows, so the column is scanned. A column without light
  // returns this black.
  ZindarTest::Rgba best{0, 0, 0, 0};
  for (int y = top; y <= bottom; ++y) {
    const ZindarTest::Rgba p = ZindarTest::PixelAt(picture, x, y);
    if (p.r + p.g + p.b > best.r + best.g + best.b) best = p;
  }
  return best;
}

// A line runs from the particle back along its velocity, as long as the velocity times the
// particle's x size: red at the head, fading to the blue of the end color at the tail.
TEST_F(RenderParticlesTest, LinesTrailBehindAlongTheVelocityFromTheColorToTheEndColor) {
  TVantor3D_ParticleEmitter& emitter = AddEmitter(
      "MinScale=(100000,100000,100000);MaxScale=(100000,100000,100000);br=255;bg=0;bb=0;"
      "er=0;eg=0;eb=255;MaxParticles=1;PT=1;",
      0, 0);
  emitter.MinVelocity = emitter.MaxVelocity = {30, 0, 0};
  // One millisecond moves the particle just 0.03 units, so the head is still at pixel 160.
  const Platform::GfxPixels picture = ZindarTest::PresentedFrame(*engine_, 0.001f);
  ASSERT_EQ(emitter.AliveCount(), 1);
  // 30 units behind the head at depth 100: 36 pixels to its left.
  const ZindarTest::Rgba head = Brightest(picture, 160 - 3, 117, 123);
  const ZindarTest::Rgba tail = Brightest(picture, 160 - 33, 117, 123);
  EXPECT_GT(head.r, 180);
  EXPECT_LT(head.b, 60);
  EXPECT_GT(tail.b, 180);
  EXPECT_LT(tail.r, 60);
  const ZindarTest::Rgba ahead = Brightest(picture, 160 + 6, 110, 130);
  // 42 pixels back is beyond the 36 pixel line. Both empty checks scan more rows than the line
  // needs.
  const ZindarTest::Rgba behind = Brightest(picture, 160 - 42, 110, 130);
  EXPECT_LT(ahead.r + ahead.g + ahead.b, 20) << "nothing ahead of the particle";
  EXPECT_LT(behind.r + behind.g + behind.b, 20) << "nothing past the tail";
}

// With more than one atlas cell a sprite hangs from its corner at the particle (to the right and
// below); with a 1 x 1 atlas it is centered on it.
TEST_F(RenderParticlesTest, AtlasSpritesHangFromTheirCornerAndPlainOnesAreCentered) {
  struct Case {
    const char* atlas;
    // Whether the pixel 8 up and left of the particle, and the one 8 down and right, should be
    // lit.
    bool leftAbove, rightBelow;
  } const cases[] = {{"TextureColums=1;TextureRows=1;", true, true},
                     {"TextureColums=2;TextureRows=1;", false, true},
                     {"TextureColums=1;TextureRows=2;", false, true}};
  for (const Case& c : cases) {
    // The three cases share one engine, and an earlier sprite with its long life would still be
    // drawn.
    engine_->Particles->ClearEmitters();
    AddEmitter(std::string("MinScale=(2000000,2000000,100000);MaxScale=(2000000,2000000,100000);"
                           "br=255;bg=255;bb=255;er=255;eg=255;eb=255;MaxParticles=1;") +
                   c.atlas,
               0, 0);
    const Platform::GfxPixels picture = ZindarTest::PresentedFrame(*engine_);
    // A centered sprite reaches 12 pixels to each side and covers both probes; one hung by its
    // corner covers 160 to 184 and misses this one.
    const ZindarTest::Rgba leftAbove = ZindarTest::PixelAt(picture, 160 - 8, 120 - 8);
    const ZindarTest::Rgba rightBelow = ZindarTest::PixelAt(picture, 160 + 8, 120 + 8);
    EXPECT_EQ(leftAbove.r > 200, c.leftAbove) << c.atlas;
    EXPECT_EQ(rightBelow.r > 200, c.rightBelow) << c.atlas;
  }
}

// Mesh particles are mesh items of the mesh list, drawn with the others, and leave with their
// particle.
TEST_F(RenderParticlesTest, MeshParticlesAreDrawnAsMeshItemsWhileTheyLive) {
  // Full ambient light lets the mesh show without the test adding a lamp.
  engine_->AmbientColor = {1, 1, 1, 1};
  TVantor3D_ParticleEmitter& emitter = AddEmitter(
      "MinScale=(2000000,2000000,2000000);MaxScale=(2000000,2000000,2000000);MaxParticles=1;"
      "MaxlifeTime=50000;MinlifeTime=50000;PT=3;MeshName=Meshes\\Debris.mesh;"
      "TextureName=Textures\\Debris.jpg;",
      0, 0);
  TVantor3D_MeshList& meshes = engine_->Geometry->MeshList();
  const Platform::GfxPixels alive = ZindarTest::PresentedFrame(*engine_);
  ASSERT_EQ(emitter.AliveCount(), 1);
  // The particle stores an item id, which has to be turned into the item's current index before
  // use.
  const int index = meshes.IndexOfMeshItemId(emitter.Particles()[0].MeshItemId);
  ASSERT_GE(index, 0);
  EXPECT_EQ(meshes.MeshItemAt(index)->Name, "?Pe0");
  int lit = 0;
  for (int y = 90; y < 150; ++y)
    for (int x = 130; x < 190; ++x) {
      const ZindarTest::Rgba p = ZindarTest::PixelAt(alive, x, y);
      lit += p.r + p.g + p.b > 60 ? 1 : 0;
    }
  EXPECT_GT(lit, 100) << "the debris mesh around the particle";
  // Stops a new particle from replacing the old one, whose life of 50000 is half a second, shorter
  // than the 0.6 seconds of the next frame.
  emitter.Enabled = false;
  const Platform::GfxPixels gone = ZindarTest::PresentedFrame(*engine_, 0.6f);
  EXPECT_EQ(emitter.AliveCount(), 0);
  EXPECT_EQ(meshes.MeshItemCount(), 0) << "its item left with it";
  int still = 0;
  for (int y = 90; y < 150; ++y)
    for (int x = 130; x < 190; ++x) {
      // Same window and threshold as before, so the zero expected below means the mesh has
      // vanished from where it was seen.
      const ZindarTest::Rgba p = ZindarTest::PixelAt(gone, x, y);
      still += p.r + p.g + p.b > 60 ? 1 : 0;
    }
  EXPECT_EQ(still, 0);
}

}  // namespace

#include <gtest/gtest.h>

#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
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
    emitter.LoadFromString("Emitter=e;MaxlifeTime=10000000;MinlifeTime=10000000;BlendMode=-1;"
                           "SpawnInterval=1000;" + line);
    emitter.Position = {x, y, 100};
    return emitter;
  }

  Platform::Form form_;
  std::unique_ptr<TVantor3D_Engine> engine_;
};

TEST_F(RenderParticlesTest, SpritesShowTheirColorAndAComponentOf256ShowsFull) {
  AddEmitter("MinScale=(2000000,2000000,100000);MaxScale=(2000000,2000000,100000);"
             "br=256;bg=0;bb=0;er=256;eg=0;eb=0;MaxParticles=1;", -20, 0);
  AddEmitter("MinScale=(2000000,2000000,100000);MaxScale=(2000000,2000000,100000);"
             "br=0;bg=0;bb=255;er=0;eg=0;eb=255;MaxParticles=1;", 20, 0);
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
    AddEmitter("MinScale=(100000,100000,100000);MaxScale=(100000,100000,100000);br=255;"
               "MaxParticles=300;SpawnInterval=1;", static_cast<float>(i * 5 - 10), 0);
  ZindarTest::PresentedFrame(*engine_);
  int alive = 0;
  for (int i = 0; i < 5; ++i) alive += engine_->Particles->Emitter(i)->AliveCount();
  ASSERT_EQ(alive, 1500);
  const Platform::GfxDevice& device = *engine_->Screen->Device();
  const std::uint64_t before = device.Counters().draws;
  engine_->BeginFrame();
  engine_->Particles->UpdateEmitters(0);
  engine_->Render->RenderScene(engine_->Camera.get());
  engine_->EndFrame();
  EXPECT_EQ(device.Counters().draws - before, 1u) << "1500 quads, one texture, one blend mode";
}

TEST_F(RenderParticlesTest, RibbonsJoinEachLiveParticleToTheNextSpawned) {
  TVantor3D_ParticleEmitter& emitter =
      AddEmitter("MinScale=(1000000,1000000,0);MaxScale=(1000000,1000000,0);br=255;bg=255;"
                 "bb=255;er=255;eg=255;eb=255;MaxParticles=3;SpawnInterval=40000;PT=2;", 0, 0);
  emitter.MinVelocity = emitter.MaxVelocity = {30, 0, 0};
  const Platform::GfxPixels lone = ZindarTest::PresentedFrame(*engine_, 0.2f);
  ASSERT_EQ(emitter.AliveCount(), 1);
  const ZindarTest::Rgba alone = ZindarTest::PixelAt(lone, 160 + 7, 120);
  EXPECT_LT(alone.r + alone.g + alone.b, 20) << "one particle makes no segment";
  // Two more spawn, at x 21 and 14, while the first reaches 27: segments span x 14 to 27.
  const Platform::GfxPixels joined = ZindarTest::PresentedFrame(*engine_, 0.7f);
  ASSERT_EQ(emitter.AliveCount(), 3);
  const ZindarTest::Rgba inside = ZindarTest::PixelAt(joined, 160 + 24, 120);
  const ZindarTest::Rgba beyond = ZindarTest::PixelAt(joined, 160 + 40, 120);
  EXPECT_GT(inside.r + inside.g + inside.b, 600);
  EXPECT_LT(beyond.r + beyond.g + beyond.b, 20) << "nothing past the first particle";
}

}  // namespace

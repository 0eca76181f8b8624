// The game's own test map, read from the runnable data tree and drawn from above its ground.
#include <gtest/gtest.h>

#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DFog.h"
#include "Engine/Vantor3DGeometry.h"
#include "Engine/Vantor3DLight.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DMeshList.h"
#include "Engine/Vantor3DRender.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"

namespace {

TEST(TestMapTest, LoadsWholeAndShowsGroundUnderTheSky) {
  CreateLogForm();
  Platform::Form form("test map", 800, 600);
  TVantor3D_Engine engine(&form, ZINDAR_RUN_DIR);
  engine.Init(form.Handle(), 800, 600, 32);
  const std::size_t before = Vantor3DLogForm->LineCount();
  ASSERT_TRUE(engine.LoadMap("Maps\\TestMap.map"));
  for (const std::string& line : Vantor3DLogForm->LastLines(Vantor3DLogForm->LineCount() - before))
    EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
  EXPECT_EQ(engine.Geometry->ObjectCount(), 10);
  EXPECT_EQ(engine.Geometry->MeshList().MeshItemCount(), 6);
  EXPECT_EQ(engine.Geometry->MeshList().MeshCount(), 1) << "the towers share one mesh";
  EXPECT_EQ(engine.Lights->LightCount(), 4);
  EXPECT_TRUE(engine.Fog->Enabled());

  engine.Camera->Position = {0, 600, -3500};
  engine.Camera->Rotation = {0, 0.15f, 0};
  engine.Camera->FarPlane = 100000;
  Platform::GfxPixels picture;
  engine.BeginFrame();
  engine.Frame(1.0f / 60);
  engine.Screen->CaptureNextPresent([&](Platform::GfxPixels p) { picture = std::move(p); });
  engine.EndFrame();
  ASSERT_EQ(picture.width, 800);
  EXPECT_GT(engine.Render->TriangleCount(), 100);
  const std::uint8_t* ground = &picture.rgba[(550 * 800 + 400) * 4];
  EXPECT_GT(ground[1], ground[0]) << "green grass in front";
  EXPECT_GT(ground[1], 80);
  const std::uint8_t* sky = &picture.rgba[(10 * 800 + 400) * 4];
  EXPECT_LT(sky[0] + sky[1] + sky[2], 30) << "the cleared black above the horizon";
}

}  // namespace

// The game's own test map, read from the runnable data tree and drawn from above its ground.
#include <gtest/gtest.h>

#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DCameraList.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DFog.h"
#include "Engine/Vantor3DGeometry.h"
#include "Engine/Vantor3DLight.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DMeshList.h"
#include "Engine/Vantor3DParticles.h"
#include "Engine/Vantor3DRender.h"
#include "Engine/Vantor3DRenderTarget.h"
#include "Engine/Vantor3DTerrain.h"
#include "Engine/Vantor3DTextures.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"
#include "Support/EngineFrame.h"
#include "Support/PixelProbe.h"

namespace {

// Loads the map into an engine of its own, without the game around it, then checks first what was
// loaded and afterwards one drawn picture. The counts belong to the map's data and have to change
// together with it.
TEST(TestMapTest, LoadsWholeAndShowsGroundUnderTheSky) {
  CreateLogForm();
  Platform::Form form("test map", 800, 600);
  TVantor3D_Engine engine(&form, ZINDAR_RUN_DIR);
  engine.Init(form.Handle(), 800, 600, 32);
  // Counting after Init limits the search for errors to the lines that the map load itself writes.
  const std::size_t before = Vantor3DLogForm->LineCount();
  // Loading must succeed before anything else is checked, since the lines below take objects out
  // of the loaded lists by index.
  ASSERT_TRUE(engine.LoadMap("Maps\\TestMap.map"));
  for (const std::string& line : Vantor3DLogForm->LastLines(Vantor3DLogForm->LineCount() - before))
    EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
  EXPECT_EQ(engine.Geometry->ObjectCount(), 12);
  EXPECT_EQ(engine.Geometry->MeshList().MeshItemCount(), 33);
  EXPECT_EQ(engine.Geometry->MeshList().MeshCount(), 4)
      << "the towers share one mesh, the checkpoint rings another, the two screens a third, "
         "beside the sky dome";
  EXPECT_EQ(engine.Lights->LightCount(), 7) << "five, and the terrain's two";
  ASSERT_EQ(engine.Terrain->TerrainCount(), 1);
  const TVantor3D_Terrain& hills = *engine.Terrain->Terrain(0);
  EXPECT_TRUE(hills.IsTerrainBuilt());
  EXPECT_TRUE(hills.UseSplat);
  ASSERT_EQ(hills.SplatLayers.size(), 3u) << "grass, rock and snow";
  // An index of -1 stands for a texture that was not loaded, so each layer must have a real one;
  // the layer's name tells which failed.
  for (const TVantor3D_TerrainTexture& layer : hills.SplatLayers)
    EXPECT_GT(layer.TextureIndex, -1) << layer.TextureName;
  ASSERT_EQ(engine.Particles->EmitterCount(), 1);
  EXPECT_EQ(engine.Particles->Emitter(0)->Name, "ChimneySmoke");
  EXPECT_GT(engine.Particles->Emitter(0)->TextureIndex, -1) << "the smoke texture loaded";
  EXPECT_TRUE(engine.Fog->Enabled());

  // The view is from 600 units up, so that one picture holds ground in its lower part and sky in
  // its upper part.
  engine.Camera->Position = {0, 600, -3500};
  engine.Camera->Rotation = {0, 0.15f, 0};
  engine.Camera->FarPlane = 100000;
  // The frame has to be drawn before the triangle count is read, and the returned picture is what
  // the pixel checks below look at.
  const Platform::GfxPixels picture = ZindarTest::PresentedFrame(engine);
  ASSERT_EQ(picture.width, 800);
  EXPECT_GT(engine.Render->TriangleCount(), 100);
  // Row 550 of 600 lies near the bottom edge and row 10, used for the sky, near the top. Comparing
  // green with red tests for grass without fixing an exact colour.
  const ZindarTest::Rgba ground = ZindarTest::PixelAt(picture, 400, 550);
  EXPECT_GT(ground.g, ground.r) << "green grass in front";
  EXPECT_GT(ground.g, 80);
  const ZindarTest::Rgba sky = ZindarTest::PixelAt(picture, 400, 10);
  EXPECT_LT(sky.r + sky.g + sky.b, 30) << "the cleared black above the horizon";
}

// The two screens by the runway: the billboard's script and the camera at the runway's end, whose
// texture the screen's mesh item shows.
TEST(TestMapTest, TheScreensShowTheBillboardScriptAndTheRaceCamera) {
  CreateLogForm();
  Platform::Form form("test map", 800, 600);
  TVantor3D_Engine engine(&form, ZINDAR_RUN_DIR);
  engine.Init(form.Handle(), 800, 600, 32);
  ASSERT_TRUE(engine.LoadMap("Maps\\TestMap.map"));
  ASSERT_EQ(engine.Cameras->CameraCount(), 1);
  // The camera's Target is a texture handle. The same number leads to the render target here and
  // is searched for among the mesh items below.
  const std::int32_t cameraTexture = engine.Cameras->Camera(0)->Target;
  const TVantor3D_RenderTarget* view = engine.Textures->RenderTargetOf(cameraTexture);
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->D3DTexture, nullptr);
  EXPECT_EQ(view->D3DTexture->Width(), 320u);
  const TVantor3D_RenderTarget* billboard = engine.Textures->RenderTargetOf(
      engine.Textures->FindTexture("Textures\\Billboard\\Billboard.rtx"));
  ASSERT_NE(billboard, nullptr);
  ASSERT_NE(billboard->D3DTexture, nullptr);
  for (std::int32_t handle = 0; handle < engine.Textures->Count(); ++handle) {
    // RenderTargetOf gives null for handles of ordinary textures, which are passed over; those
    // that are render targets must have their texture made.
    if (const TVantor3D_RenderTarget* target = engine.Textures->RenderTargetOf(handle))
      EXPECT_NE(target->D3DTexture, nullptr) << target->Name;
  }
  EXPECT_LT(engine.Textures->RenderTargetBytes(), TVantor3D_Textures::kRenderTargetBudget / 10)
      << "the map's targets and the engine's own fit the budget easily";
  bool screenShowsCamera = false;
  TVantor3D_MeshList& items = engine.Geometry->MeshList();
  // One matching item is enough, because the map does not promise at which index the screen
  // stands.
  for (int i = 0; i < items.MeshItemCount(); ++i)
    screenShowsCamera |= items.MeshItemAt(i)->TextureIndex == cameraTexture;
  EXPECT_TRUE(screenShowsCamera);

  // The first frame fills both targets. Their pixels are copied out before the second frame draws
  // over them, half a second later in the billboard script.
  ZindarTest::PresentedFrame(engine, 0.05f);
  const Platform::GfxPixels firstPicture = billboard->D3DTexture->ReadBack();
  const Platform::GfxPixels cameraView = view->D3DTexture->ReadBack();
  ZindarTest::PresentedFrame(engine, 0.5f);
  const Platform::GfxPixels secondPicture = billboard->D3DTexture->ReadBack();
  int changed = 0;
  // Pixels have four bytes, so the step of 4 compares the red byte of each and counts a pixel at
  // most once.
  for (std::size_t i = 0; i < firstPicture.rgba.size(); i += 4)
    changed += firstPicture.rgba[i] != secondPicture.rgba[i];
  // The limit is 16384 pixels, a quarter of a 256 by 256 picture, so a few flickering pixels do
  // not pass as movement.
  EXPECT_GT(changed, 256 * 256 / 4) << "the billboard's picture moves";
  // This looks at the copy from the first frame. The view is 320 wide, so column 160 is its
  // middle.
  const ZindarTest::Rgba ground = ZindarTest::PixelAt(cameraView, 160, 200);
  EXPECT_GT(ground.r + ground.g + ground.b, 60) << "the camera sees the airfield";
}

}  // namespace

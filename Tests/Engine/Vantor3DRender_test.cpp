/*
 * Draws small scenes into a 320x240 back buffer and judges the renderer by what comes out: the
 * color of chosen pixels, the triangle count, the order of the passes or the write offset of the
 * dynamic buffer. Scenes are put together as map text by the helpers, parsed by the engine, drawn
 * as one presented frame and read back as a picture. Meshes and textures come from a temporary
 * folder, and the camera starts 300 units in front of the origin, so sizes and distances are
 * chosen against that viewpoint. The quad tree case stands apart and needs no engine.
 */
#include "Engine/Vantor3DRender.h"

#include <gtest/gtest.h>

#include <vector>

#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DQuadTree.h"
#include "Engine/Vantor3DUtils.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"
#include "Platform/Gfx/ImagePng.h"
#include "Support/EngineFrame.h"
#include "Support/PixelProbe.h"
#include "Support/TestEnvironment.h"

namespace {

using ZindarTest::PixelAt;
using ZindarTest::Rgba;

std::string Num(float value) { return FixedToStr(value); }
std::string Vec(float x, float y, float z) { return Vec3ToStr(x, y, z); }

// A square of half-size h facing a camera that looks along +z, centered at (x, y, z), wound
// clockwise as seen from the camera.
std::string SquareLines(float x, float y, float z, float h) {
  // The corners run bottom left, top left, top right, bottom right. Two triangles, 0-1-2 and
  // 0-2-3, share the diagonal from V0 to V2. Each vertex line has an lmcoor line with the same
  // coordinates, so texture and lightmap cover the square alike.
  return "vector=" + Vec(x - h, y - h, z) + ";" + Vec(x - h, y + h, z) + ";" +
         Vec(x + h, y + h, z) + ";" + Vec(x + h, y - h, z) + ";\r\n" + "vertex=V0(0," + Num(1) +
         ");V1(0,0);V2(" + Num(1) + ",0);\r\n" + "lmcoor=V0(0," + Num(1) + ");V1(0,0);V2(" +
         Num(1) + ",0);\r\n" + "vertex=V0(0," + Num(1) + ");V2(" + Num(1) + ",0);V3(" + Num(1) +
         "," + Num(1) + ");\r\n" + "lmcoor=V0(0," + Num(1) + ");V2(" + Num(1) + ",0);V3(" + Num(1) +
         "," + Num(1) + ");\r\n";
}

// An engine drawing into a 320x240 back buffer, on a data tree of the test's own.
class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateLogForm();
    WriteTexture("Textures/White.png", 255);
    WriteTexture("Textures/Grey.png", 128);
    // A square of half-size 100 as level 0 and a single triangle from 500 units on.
    folder.WriteFile("Meshes/Square.mesh",
                     "distance=0\r\n{?MESH\r\ncull=1\r\n" + SquareLines(0, 0, 0, 100) +
                         "END}\r\ndistance=" + Num(500) + "\r\n{?MESH\r\ncull=1\r\nvector=" +
                         Vec(-100, -100, 0) + ";" + Vec(0, 100, 0) + ";" + Vec(100, -100, 0) +
                         ";\r\nvertex=V0(0,0);V1(0,0);V2(0,0);\r\nEND}\r\n");
    engine = std::make_unique<TVantor3D_Engine>(&form, folder.Path().string());
    engine->Init(form.Handle(), 320, 240, 32);
    engine->Camera->Position = {0, 0, -300};
  }

  // Fills a 4x4 RGBA picture, 64 bytes, with one level, then sets every fourth byte from index 3
  // to 255 so that it stays opaque. ASSERT_TRUE returns from this helper alone, which must
  // therefore be void; the caller goes on after a failure.
  void WriteTexture(const std::string& name, std::uint8_t level) {
    Platform::GfxPixels pixels{4, 4, std::vector<std::uint8_t>(64, level)};
    for (size_t i = 3; i < pixels.rgba.size(); i += 4) pixels.rgba[i] = 255;
    std::filesystem::create_directories((folder.Path() / name).parent_path());
    ASSERT_TRUE(Platform::SavePngFile((folder.Path() / name).string(), pixels));
  }

  // Clears the scene first, so a test can load several maps in turn without items of the former
  // one showing up in its counts or pixels. Callers pass sections only; the header line is added
  // here.
  void Load(const std::string& sections) {
    engine->ClearScene();
    ASSERT_TRUE(engine->ParseMap("Vantor3D v0.9 (DX9.2006)\r\n" + sections, "test"));
  }

  static std::string MeshItem(const std::string& name, float x, float y, float z,
                              const std::string& texture = "Textures\\White.png") {
    return "Mesh=" + name + ";MeshFile=Meshes\\Square.mesh;Texture=" + texture +
           ";Pos=" + Vec(x, y, z) + ";Rot=(0,0,0);Scale=" + Vec(1, 1, 1) + ";\r\n";
  }

  Platform::GfxPixels Frame() { return ZindarTest::PresentedFrame(*engine); }

  // Members are destroyed in reverse order: the engine goes before the form it points to and the
  // folder it was given.
  ZindarTest::TempFolder folder;
  Platform::Form form{"render", 320, 240};
  std::unique_ptr<TVantor3D_Engine> engine;
};

TEST_F(RenderTest, PassesRunInTheirOrderAndTheSkyOnlyWithItsDummy) {
  std::vector<TVantor3D_Render::TPass> passes;
  engine->Render->OnPass = [&](TVantor3D_Render::TPass pass) { passes.push_back(pass); };
  engine->SetOption(eoSkyPass, 1);
  Load("");
  Frame();
  using R = TVantor3D_Render;
  EXPECT_EQ(passes, (std::vector<R::TPass>{R::rpStatic, R::rpTerrain, R::rpMeshes, R::rpParticles,
                                           R::rpOverlays}));
  EXPECT_EQ(engine->Render->TriangleCount(), 0) << "an empty map draws nothing";
  Load("{?DUMMYS\r\nDummy=Sky;Vars=Engine.Class=SkyboxInfo||Radius=500||;\r\nEND}\r\n");
  // Without this the first entry would still be rpStatic from the frame before.
  passes.clear();
  Frame();
  ASSERT_FALSE(passes.empty());
  EXPECT_EQ(passes.front(), R::rpSky);
}

TEST_F(RenderTest, AStaticObjectModulatesItsTextureByItsLightmap) {
  Load(
      "{?OBJECT\r\nobject=Wall\r\ntexture=Textures\\Grey.png\r\nlightmap=Textures\\Grey.png\r\n"
      "cull=1\r\n" +
      SquareLines(0, 0, 0, 400) + "END}\r\n");
  const Platform::GfxPixels picture = Frame();
  const Rgba center = PixelAt(picture, 160, 120);
  EXPECT_NEAR(center.r, 128, 8) << "0.5 x 0.5 x 2";
  EXPECT_NEAR(center.g, 128, 8);
  engine->SetOption(eoLighting, 0);  // the base texture alone
  // The expected value does not move here: 0.5 alone equals 0.5 x 0.5 x 2.
  EXPECT_NEAR(PixelAt(Frame(), 160, 120).r, 128, 8);
  // Lighting is still off from the step above, so no layer is left.
  engine->SetOption(eoTextures, 0);
  EXPECT_GE(PixelAt(Frame(), 160, 120).r, 245) << "neither: the white vertex color";
}

TEST_F(RenderTest, AMeshItemIsLitByANearLightAndNotByAFarOne) {
  // Att0=1 with the other two at 0 means no falloff with distance, so only range and angle count.
  // At z=-150 the corners lie 141 units off the axis, the cosine is about 0.73, and 255 x 0.73
  // gives about 186.
  const auto lit = [&](float lightZ) {
    Load("{?MESHLIST\r\n" + MeshItem("Item", 0, 0, 0) +
         "END}\r\n{?LIGHTS\r\nLight=L;Pos=" + Vec(0, 0, lightZ) + ";Radius=" + Num(400) +
         ";Att0=" + Num(1) + ";Att1=0;Att2=0;\r\nEND}\r\n");
    return PixelAt(Frame(), 160, 120).r;
  };
  // Lit per vertex: the corners see the light at about 43 degrees.
  EXPECT_GE(lit(-150), 160) << "the light in front of the item reaches it";
  // With a radius of 400 this light reaches z=-1600 at most, while the square's corners lie only
  // 141 units from its center.
  EXPECT_LE(lit(-2000), 20) << "a light whose sphere misses the item's is not enabled";
}

TEST_F(RenderTest, CullingLevelsOfDetailAndWireframe) {
  Load("{?MESHLIST\r\n" + MeshItem("Ahead", 0, 0, 0) + MeshItem("Behind", 0, 0, -800) + "END}\r\n");
  Frame();
  EXPECT_EQ(engine->Render->TriangleCount(), 2) << "the item behind the camera is culled";
  // Ahead is now 600 units away, past the mesh's second distance line. Behind, at z=-800, is still
  // behind the camera and adds nothing.
  engine->Camera->Position = {0, 0, -600};
  Frame();
  EXPECT_EQ(engine->Render->TriangleCount(), 1) << "from 500 units on the second level";
  engine->Camera->Position = {0, 0, -300};
  engine->SetOption(eoWireframe, 1);
  const Platform::GfxPixels picture = Frame();
  // The diagonal shared by the two triangles crosses the center pixel, so the probe sits 20 rows
  // above it.
  EXPECT_LE(PixelAt(picture, 160, 100).r, 20) << "inside the square only its edges are drawn";
}

TEST_F(RenderTest, FogCoversFarGeometry) {
  const std::string fog = "{?FOG\r\nenabled=true\r\nbegin=" + Num(100) + "\r\nend=" + Num(1000) +
                          "\r\nr=" + Num(1) + "\r\ng=0\r\nb=0\r\nEND}\r\n";
  Load("{?OBJECT\r\ntexture=Textures\\White.png\r\nlightmap=Textures\\White.png\r\ncull=1\r\n" +
       SquareLines(0, 0, 3000, 5000) + "END}\r\n" + fog);
  // The wall is 3300 units away, past the fog's end of 1000. Its white texture alone would give a
  // high green value.
  const Platform::GfxPixels picture = Frame();
  const Rgba far = PixelAt(picture, 160, 120);
  EXPECT_GE(far.r, 240);
  EXPECT_LE(far.g, 20) << "beyond the fog's end only the fog color shows";
}

// Values the device would refuse (fog that begins where it ends, a light without a direction or
// a range) still give a defined picture.
TEST_F(RenderTest, DegenerateFogAndLightsGiveNoGarbage) {
  // Begin equal to end leaves no span to blend over: the usual linear factor, (end - distance) /
  // (end - begin), would divide by zero.
  Load("{?OBJECT\r\ntexture=Textures\\White.png\r\nlightmap=Textures\\White.png\r\ncull=1\r\n" +
       SquareLines(0, 0, 3000, 5000) + "END}\r\n{?FOG\r\nenabled=true\r\nbegin=" + Num(500) +
       "\r\nend=" + Num(500) + "\r\nr=0\r\ng=" + Num(1) + "\r\nb=0\r\nEND}\r\n");
  const Platform::GfxPixels fogged = Frame();
  EXPECT_GE(PixelAt(fogged, 160, 120).g, 240);
  EXPECT_LE(PixelAt(fogged, 160, 120).r, 20) << "beyond an end equal to the begin: all fog";

  // Point stands 10 units in front of the item and Flat has a huge radius, so darkness here cannot
  // be put down to distance.
  Load("{?MESHLIST\r\n" + MeshItem("Item", 0, 0, 0) +
       "END}\r\n{?LIGHTS\r\n"
       "Light=Flat;lt=2;Rot=(0,0,0);Radius=" +
       Num(100000) +
       ";\r\n"
       "Light=Point;Pos=" +
       Vec(0, 0, -10) + ";Radius=0;\r\nEND}\r\n");
  const Platform::GfxPixels lit = Frame();
  EXPECT_LE(PixelAt(lit, 160, 120).r, 20) << "no direction and no range light nothing";
}

TEST_F(RenderTest, TheSkyPassDrawsItsItemsBehindTheScene) {
  engine->SetOption(eoSkyPass, 1);
  // The sky item lies far beyond the main camera's far plane, near the sky dummy.
  Load("{?DUMMYS\r\nDummy=Sky;Pos=" + Vec(0, 0, 100000) +
       ";Vars=Engine.Class=SkyboxInfo||Radius=2000||;\r\nEND}\r\n{?MESHLIST\r\n" +
       MeshItem("Dome", 0, 0, 100300, "Textures\\Grey.png") +
       "END}\r\n{?OBJECT\r\n"
       "texture=Textures\\White.png\r\nlightmap=Textures\\White.png\r\ncull=1\r\n" +
       SquareLines(0, 0, 0, 30) + "END}\r\n");
  const Platform::GfxPixels picture = Frame();
  EXPECT_GE(PixelAt(picture, 160, 120).r, 240) << "the scene in front";
  // The wall reaches 30 units off the axis at a distance of 300; the dome reaches 100 and lies 300
  // beyond the dummy. A probe 25 pixels left of and above the center falls between the two edges.
  EXPECT_NEAR(PixelAt(picture, 135, 95).r, 128, 10) << "the sky item around it, unlit";
}

}  // namespace

namespace {

TEST(QuadTreeTest, FourLevelsOfEightWithAWhiteRootAndGreenCells) {
  TVantor3D_QuadTree tree;
  // The root and four levels below it, eight children to a cell: 1 + 8 + 64 + 512 + 4096.
  EXPECT_EQ(tree.Root().CellCount(), 4681);
  int lines = 0, white = 0;
  tree.RenderQuadTree([&](const TVector3&, const TVector3&, const TVantor3D_Color& color) {
    ++lines;
    if (color.r == 1) ++white;
    else EXPECT_FLOAT_EQ(color.g, 0.1f);
  });
  // Each of the 4681 cells is drawn as a box of 12 edges; the 12 white lines are the root's.
  EXPECT_EQ(lines, 56172);
  EXPECT_EQ(white, 12);
  // X1 is the larger bound: the first child runs from 10240 down to 0.
  const TVantor3D_QuadTreeCel& first = *tree.Root().Children[0];
  EXPECT_EQ(first.X1, 10240);
  EXPECT_EQ(first.X2, 0);
  EXPECT_EQ(tree.Root().Children[7]->Z2, -10240);
}

TEST_F(RenderTest, QuadsStreamThroughTheDynamicBufferAndWrap) {
  TVantor3D_QuadVertices quad{
      {-10, 10, 0, -10, -10, 0, 10, 10, 0, 10, -10, 0}, {0, 0, 1, 1}, {0, 1, 0, 1}};
  // No scene is drawn in this frame, so the offset counts the sprites alone.
  engine->BeginFrame();
  // A quad takes 4 vertices of 36 bytes, 144 in all, and 455 x 144 = 65520.
  for (int i = 0; i < 455; ++i) engine->DrawSpriteEx(quad, {0, 0, 0}, {0, 0, 0}, {1, 1, 1});
  EXPECT_EQ(engine->Render->DynamicWriteOffset(), 65520u);
  // Placed behind the others this quad would end at 65664; it goes to the start instead, which
  // leaves the offset at its own 144 bytes.
  engine->DrawSpriteEx(quad, {0, 0, 0}, {0, 0, 0}, {1, 1, 1});
  EXPECT_EQ(engine->Render->DynamicWriteOffset(), 144u) << "the 456th starts again at 0";
  engine->EndFrame();
}

TEST_F(RenderTest, LinesAndSpritesDrawWithTheStateInForce) {
  Load("");
  engine->BeginFrame();
  engine->Frame(1.0f / 60);  // a scene leaves the 36-byte format, no lighting, no texture
  // The frame ends with the GUI's camera; the main window applies the main camera again.
  engine->Camera->ApplyCamera(*engine->Screen);
  engine->Camera->ApplyProjection(*engine->Screen);
  engine->DrawLine({-200, -100, 0}, {200, -100, 0}, {1, 0, 0, 1});  // placed by the identity
  engine->DrawSprite({0, 0, 0}, {0, 0, 0}, {100, 100, 1});
  Platform::GfxPixels picture;
  // Must be registered before EndFrame, which presents the frame and so fills the picture through
  // this callback.
  engine->Screen->CaptureNextPresent([&](Platform::GfxPixels p) { picture = std::move(p); });
  engine->EndFrame();
  EXPECT_GE(PixelAt(picture, 160, 120).g, 240) << "the white sprite";
  bool red = false;  // the line crosses the picture somewhere below the sprite
  // The low limit on green keeps the white sprite from passing as red.
  for (int y = 130; y < 240 && !red; ++y) {
    const Rgba p = PixelAt(picture, 160, y);
    red = p.r > 200 && p.g < 60;
  }
  EXPECT_TRUE(red);
}

}  // namespace

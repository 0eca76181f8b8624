/*
 * Checks terrains first as data and then as pictures. One fixture reads section text without a
 * device and looks at cell counts, heights, baked colors and physics; the other loads whole maps
 * into an engine and looks at pixels, buffers and triangle counts. The grid is built when the
 * heightmap key is read, so size keys and lights have to be there before it, while texture and
 * splat keys may follow. Heights are indexed by i + j * cells, which makes neighboring rows share
 * their end points.
 */
#include "Engine/Vantor3DTerrain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "Engine/Vantor3DCamera.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DGeometry.h"
#include "Engine/Vantor3DLight.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DMeshInfo.h"
#include "Engine/Vantor3DMeshList.h"
#include "Engine/Vantor3DPhysics.h"
#include "Engine/Vantor3DRender.h"
#include "Platform/App/Application.h"
#include "Platform/Gfx/GfxIndexBuffer.h"
#include "Platform/Gfx/GfxVertexBuffer.h"
#include "Platform/Gfx/ImagePng.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Support/EngineFrame.h"
#include "Support/PixelProbe.h"
#include "Support/TestEnvironment.h"

namespace {

// Lets the tests write plain units where the map wants fixed-point text, in which 100000 stands
// for 1.
std::string Num(float value) { return FixedToStr(value); }

// A heightmap value of count numbers, height(k) for entry k, in the map's own spelling.
template <class Height>
std::string Heightmap(int count, Height height) {
  std::string value = "heightmap=";
  // The bracket is opened before the first number and not closed: three heights give
  // "heightmap=(a,b,c;". A count of 0 gives "heightmap=;", a map without heights.
  for (int k = 0; k < count; ++k) value += (k == 0 ? "(" : ",") + Num(height(k));
  return value + ";";
}

// The lines must bring their own line ends, or END} would run into the last of them.
std::string Section(const std::string& lines) { return "{?TERRAIN\r\n" + lines + "END}\r\n"; }

// A terrain engine without a device: the grid is read and baked, no buffer is made.
class TerrainReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log is a global pointer. It is turned to this fixture's log for the test and put back in
    // TearDown, before that log is destroyed.
    previous_ = Vantor3DLogForm;
    Vantor3DLogForm = &log;
    terrains.InitTerrainEngine(nullptr, &lights);
  }
  void TearDown() override { Vantor3DLogForm = previous_; }

  int LoggedCount(const std::string& text) const {
    int count = 0;
    // Counts whole lines that are equal, so the text must include its "LOG> " prefix.
    for (const std::string& line : log.LastLines(log.LineCount())) count += line == text;
    return count;
  }

  TVantor3DLogForm log;
  // Declared before the terrain engine, which is given its address, so it is destroyed after it.
  TVantor3D_Lights lights;
  TVantor3D_TerrainEngine terrains;

 private:
  TVantor3DLogForm* previous_ = nullptr;
};

TEST_F(TerrainReaderTest, CellCountsAreClampedAndExtentsGrowByOne) {
  struct Case {
    int totalX;
    int wantCells;
  };
  // Counts are held within 3 to 256: 2 and -7 become 3, 300 becomes 256, and 17 stays.
  for (const Case c : {Case{2, 3}, Case{300, 256}, Case{-7, 3}, Case{17, 17}}) {
    terrains.ClearTerrains();
    terrains.ReadMapSection(Section("name=T\r\ntotalx=" + std::to_string(c.totalX) +
                                    "\r\ntotaly=4\r\nlength=" + Num(1000) +
                                    "\r\nwidth=" + Num(500) + "\r\nheightmap=;\r\n"));
    ASSERT_EQ(terrains.TerrainCount(), 1);
    const TVantor3D_Terrain& t = *terrains.Terrain(0);
    EXPECT_EQ(t.CellsX, c.wantCells) << c.totalX;
    EXPECT_EQ(t.GridCellsX(), c.wantCells) << c.totalX;
    // A grid has one point more than cells in each direction: 17 x 4 cells give 18 x 5 = 90
    // points.
    EXPECT_EQ(t.Grid().size(), std::size_t(c.wantCells + 1) * 5) << c.totalX;
    EXPECT_FLOAT_EQ(t.Length, 1001) << "length 1000 gives an extent of 1001 along z";
    EXPECT_FLOAT_EQ(t.Width, 501);
  }
}

TEST_F(TerrainReaderTest, A32By32TerrainReads1089HeightsOfWhichTheLast32AreUnused) {
  // No cell counts are given, so AddTerrain's 32 x 32 cells hold, with 33 x 33 = 1089 points.
  // Entry k has the height k, so a height read back tells which entry it came from.
  terrains.ReadMapSection(
      Section("name=Hill\r\n" + Heightmap(1089, [](int k) { return float(k); }) + "\r\n"));
  const TVantor3D_Terrain& t = *terrains.Terrain(0);
  ASSERT_EQ(t.Grid().size(), 1089u);
  EXPECT_EQ(LoggedCount("LOG> Error while loading terrain: More heightpoints then values "
                        "defined in mapfile"),
            0);
  int highest = -1;
  for (int i = 0; i <= 32; ++i) {
    // The largest index is that of the far corner, 32 + 32 * 32 = 1056, which leaves the entries
    // 1057 to 1088 unused.
    for (int j = 0; j <= 32; ++j) highest = std::max(highest, t.HeightIndex(i, j));
  }
  EXPECT_EQ(highest, 1089 - 32 - 1) << "the last 32 entries belong to no point";
  // Both points come to entry 192: 32 + 5 * 32 and 0 + 6 * 32.
  EXPECT_FLOAT_EQ(t.Height(32, 5), t.Height(0, 6)) << "rows share their ends";
  EXPECT_FLOAT_EQ(t.Height(3, 2), 3 + 2 * 32);
  EXPECT_FLOAT_EQ(t.Length, 2050) << "AddTerrain's 2048 grows by one twice";
}

TEST_F(TerrainReaderTest, MissingHeightsAreZeroAndEachIsLogged) {
  // 3 x 3 cells have 16 points and only 10 numbers are given, so the entries 10 to 15 are filled
  // with 0 and logged.
  terrains.ReadMapSection(Section("name=Short\r\ntotalx=3\r\ntotaly=3\r\n" +
                                  Heightmap(10, [](int) { return 7.0f; }) + "\r\n"));
  const TVantor3D_Terrain& t = *terrains.Terrain(0);
  EXPECT_FLOAT_EQ(t.Grid()[9].Height, 7);
  EXPECT_FLOAT_EQ(t.Grid()[10].Height, 0);
  EXPECT_EQ(LoggedCount("LOG> Error while loading terrain: More heightpoints then values "
                        "defined in mapfile"),
            16 - 10);
}

// An empty heightmap of the largest grid: the first 32 missing heights are logged, then a count.
TEST_F(TerrainReaderTest, ManyMissingHeightsLogTheirLineAFewTimesAndThenACount) {
  // 300 is cut to 256 cells, so the grid has 257 x 257 = 66049 points. After 32 single lines,
  // 66049 - 32 = 66017 are left for the closing count.
  terrains.ReadMapSection(Section("name=Big\r\ntotalx=300\r\ntotaly=256\r\nheightmap=;\r\n"));
  const TVantor3D_Terrain& t = *terrains.Terrain(0);
  ASSERT_EQ(t.Grid().size(), 257u * 257u);
  EXPECT_FLOAT_EQ(t.Grid().back().Height, 0);
  EXPECT_EQ(LoggedCount("LOG> Error while loading terrain: More heightpoints then values "
                        "defined in mapfile"),
            32);
  EXPECT_EQ(LoggedCount("LOG> Error while loading terrain: 66017 more of the 66049 heights of Big "
                        "missing, each 0"),
            1);
}

TEST_F(TerrainReaderTest, AHeightThatIsNoNumberTextReachesTheMapReader) {
  // Heights are whole fixed-point numbers, so the point in 1.5 makes the conversion throw, and the
  // terrain reader lets the exception through to its caller.
  EXPECT_THROW(terrains.ReadMapSection(Section("name=Bad\r\nheightmap=(1.5;\r\n")),
               EVantor3DConvertError);
}

TEST_F(TerrainReaderTest, KeysStartTerrainsAndSplatKeysCountAcrossTheSection) {
  // One counter for the whole section says which texN key is accepted next. The tex0 before any
  // name does not move it. A.png as tex0 takes it to 1, tex2 is then passed over, and B.png as
  // tex1 takes it to 2. It is not reset by the second name, so that terrain's tex0 is ignored and
  // its tex2 accepted.
  terrains.ReadMapSection(Section(
      "usesplat=1\r\ntex0=Early.png\r\nname=First\r\nusesplat=1\r\ntex0=A.png\r\ntex2=Skip.png\r\n"
      "tex1=B.png\r\nname=Second\r\nusesplat=true\r\ntex0=Again.png\r\ntex2=C.png\r\n"
      "location=(100000,200000,300000)\r\ntexture=Base.png\r\nTextureU=" +
      Num(4) + "\r\n"));
  ASSERT_EQ(terrains.TerrainCount(), 2);
  const TVantor3D_Terrain& first = *terrains.Terrain(0);
  const TVantor3D_Terrain& second = *terrains.Terrain(1);
  EXPECT_EQ(first.Name, "First");
  EXPECT_TRUE(first.UseSplat);
  ASSERT_EQ(first.SplatLayers.size(), 2u) << "keys before the first name are ignored";
  EXPECT_EQ(first.SplatLayers[0].TextureName, "A.png");
  EXPECT_EQ(first.SplatLayers[1].TextureName, "B.png");
  EXPECT_EQ(first.SplatLayers[0].TextureIndex, -1) << "no texture manager: not loaded";
  // The layer below is collected all the same: the switch and the list are read independently.
  EXPECT_FALSE(second.UseSplat) << "only the text 1 switches splatting on";
  ASSERT_EQ(second.SplatLayers.size(), 1u) << "the second terrain's first key is tex2";
  EXPECT_EQ(second.SplatLayers[0].TextureName, "C.png");
  EXPECT_EQ(second.Location.y, 2);
  EXPECT_EQ(second.TextureName, "Base.png");
  EXPECT_FLOAT_EQ(second.TextureU, 4);
  EXPECT_FALSE(second.IsTerrainBuilt()) << "no heightmap key";
}

TEST_F(TerrainReaderTest, ReadingStopsAtALineWithoutAnEqualsSignOrAnEarlyHeightmap) {
  // Two lines here have no equals sign, the blank one and "not a key". Reading ends at one of
  // them, so B never becomes a terrain.
  terrains.ReadMapSection(Section("name=A\r\n\r\nnot a key\r\nname=B\r\n"));
  EXPECT_EQ(terrains.TerrainCount(), 1);
  terrains.ClearTerrains();
  // With no terrain to give it to, the heightmap ends the reading, and the name after it is not
  // reached.
  terrains.ReadMapSection(Section("heightmap=;\r\nname=C\r\n"));
  EXPECT_EQ(terrains.TerrainCount(), 0);
}

TEST_F(TerrainReaderTest, TheBakeSumsLightsWithinTheirRadiusCappedAt255) {
  const auto addLight = [&](TVector3 position, float red, float radius) {
    TVantor3D_Light& light = *lights.Light(lights.AddLight("L", false));
    light.Position = position;
    light.Red = red;
    // With green and blue at 0, only the red byte of the baked color can differ between the cases.
    light.Green = light.Blue = 0;
    light.Radius = radius;
  };
  struct Case {
    const char* what;
    std::vector<std::pair<TVector3, float>> lights;  // position and red, radius 100
    std::uint32_t want;
  };
  // A light counts fully at its position, by half at half its radius and not at all at the radius.
  // The sum is capped at 255 and then scaled by 255 / 256: 200 gives 199.2, so C7, and the capped
  // 255 gives 254.004, so FE.
  const Case cases[] = {
      {"at the position of a light of red 200", {{{0, 0, 0}, 200}}, 0xFFC70000u},
      {"two of them sum to 400, capped at 255", {{{0, 0, 0}, 200}, {{0, 0, 0}, 200}}, 0xFFFE0000u},
      {"exactly at the radius: nothing", {{{100, 0, 0}, 200}}, 0xFF000000u},
      {"half way: 128 x 255 / 256 = 127.5, to the even 128", {{{0, 50, 0}, 256}}, 0xFF800000u},
  };
  for (const Case& c : cases) {
    lights.ClearLights();
    for (const auto& [position, red] : c.lights) addLight(position, red, 100);
    // Each case needs a new terrain, because the colors are baked while the section is read and do
    // not follow later changes of the lights.
    terrains.ClearTerrains();
    terrains.ReadMapSection(Section("name=Lit\r\ntotalx=3\r\ntotaly=3\r\nheightmap=;\r\n"));
    // Without a location the first grid point lies at the origin, the point from which the cases
    // measure their distances.
    EXPECT_EQ(terrains.Terrain(0)->Grid()[0].Color, c.want) << c.what;
  }
  lights.ClearLights();
  // Point and light coincide, so distance and radius are both 0, and the light still adds nothing.
  addLight({0, 0, 0}, 255, 0);
  EXPECT_EQ(TVantor3D_Terrain::BakeColor({0, 0, 0}, &lights), 0xFF000000u)
      << "a light without a radius reaches nothing";
}

// Grid values outside the terrain's bounds: cell counts set after the heightmap, a terrain never
// given one, points outside the grid. None reads outside the height list.
TEST_F(TerrainReaderTest, GridValuesOutsideTheBoundsNeverIndexOutsideTheHeights) {
  // The first terrain gets new counts after its grid of 4 x 4 was built. The second asks for
  // 100000 cells but has no heightmap, so it keeps the grid it was added with.
  terrains.ReadMapSection(
      Section("name=T\r\ntotalx=4\r\ntotaly=4\r\nheightmap=;\r\ntotalx=1000\r\ntotaly=-3\r\n"
              "name=Unread\r\ntotalx=100000\r\n"));
  ASSERT_EQ(terrains.TerrainCount(), 2);
  const TVantor3D_TerrainGrid grid = terrains.PatchGrid(0);
  EXPECT_EQ(grid.CellsX, 4) << "the grid's own counts, not the later key's";
  EXPECT_EQ(grid.CellsZ, 4);
  EXPECT_EQ(terrains.PatchGrid(1).CellsX, 32) << "AddTerrain's grid";
  const TVantor3D_Terrain& t = *terrains.Terrain(0);
  // Points run from 0 to 4 in each direction, so 5 is the first one outside. It needs its own
  // test, because 5 + 0 * 4 would still be a valid place in the list of 25 heights.
  for (const auto& [i, j] : {std::pair{-1, 0}, {0, -1}, {5, 0}, {0, 5}, {1000, 1000}}) {
    EXPECT_EQ(t.HeightIndex(i, j), -1) << i << "," << j;
    EXPECT_EQ(terrains.PatchHeight(0, i, j), 0) << i << "," << j;
  }
  EXPECT_EQ(t.HeightIndex(4, 4), 4 + 4 * 4);
  EXPECT_EQ(terrains.PatchHeight(7, 0, 0), 0) << "no such patch";

  TVantor3D_Physics physics;
  // Without a geometry source the static body consists of the terrains alone.
  physics.InitPhysics(nullptr, &terrains);
  physics.BuildStaticWorld();
  // Two triangles for each cell of the grids really built: 32 for the first terrain and 2048 for
  // the second, not for the counts the later keys asked for.
  EXPECT_EQ(physics.StaticBody()->Collision().TriangleCount(), 2 * 4 * 4 + 2 * 32 * 32);
}

// The items that may have bodies, for a physics world on a terrain alone.
class BoxesOnTerrain : public TVantor3D_PhysicsGeometry {
 public:
  // No mesh triangles are offered, so a body can only come to rest on the terrain.
  void ForEachCollidableTriangle(const TriangleSink&) const override {}
  // The pointers are not owned; an item put into the list must live as long as the physics uses
  // it.
  std::vector<TVantor3D_PhysicsItem*> BodyItems() const override { return items; }
  std::vector<TVantor3D_PhysicsItem*> items;
};

// 8 x 8 cells of 100 units from (-400, 50, -400); a cone-shaped hill of height 300 at the center,
// flat within 100 units of its top.
std::string HillSection() {
  // Dividing by 8 and not by 9 follows the shared row ends. Point (4,4) is entry 36, with r = 0
  // and the full height 300. Point (8,3) is entry 32, which is also point (0,4), with r = 4 and
  // 300 - 60 * 3 = 120.
  const auto hill = [](int k) {
    const int i = k % 8, j = k / 8;  // the grid's own indexing
    const float r = std::hypot(float(i - 4), float(j - 4));
    return std::max(0.0f, 300 - 60 * std::max(0.0f, r - 1));
  };
  // Extents grow by one when read, so 799 becomes 800, which is 100 for each of the 8 cells.
  return Section("name=Hill\r\ntotalx=8\r\ntotaly=8\r\nlength=" + Num(799) +
                 "\r\nwidth=" + Num(799) + "\r\nlocation=(-40000000,5000000,-40000000)\r\n" +
                 Heightmap(81, hill) + "\r\n");
}

TEST_F(TerrainReaderTest, ADroppedBoxComesToRestOnAHillNotUnderIt) {
  terrains.ReadMapSection(HillSection());
  // Grid point (4,4) lies at -400 + 4 * 100 = 0 along x and z, right under the box. Its 300 does
  // not include the terrain's own y of 50.
  ASSERT_FLOAT_EQ(terrains.PatchHeight(0, 4, 4), 300);
  BoxesOnTerrain scene;
  TVantor3D_PhysicsItem box;
  box.Position = {0, 1000, 0};
  box.ColType = ctBox;
  box.Collision = {20, 20, 20, 0, 0};
  box.Mass = 1;
  scene.items.push_back(&box);
  TVantor3D_Physics physics;
  physics.InitPhysics(&scene, &terrains);
  physics.ResetPhysics();
  physics.SetGravity(-98);
  physics.CreateBody(box);
  // 420 steps of 1/60 are 7 seconds. At 98 units per second squared the fall of 640 units takes
  // about 3.6 of them, and the rest is time to settle.
  for (int frame = 0; frame < 420; ++frame) physics.StepPhysics(1.0f / 60.0f);
  // Terrain base 50, hill 300, and half of the box's edge of 20.
  EXPECT_NEAR(box.Position.y, 50 + 300 + 10, 0.5f) << "resting on the hill top";
  EXPECT_NEAR(box.Position.x, 0, 1);
  EXPECT_NEAR(box.Position.z, 0, 1);
  // The body is given back while both the box and the physics still exist.
  physics.DestroyBody(box);
}

// Terrains drawn by the engine into a 320x240 back buffer, seen from straight above.
class TerrainRenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateLogForm();
    WriteTexture("Textures/White.png", {255, 255, 255}, 255, 255);
    WriteTexture("Textures/Green.png", {0, 255, 0}, 255, 255);
    // Opaque over its first half along u, clear over the second.
    WriteTexture("Textures/HalfMask.png", {255, 255, 255}, 255, 0);
    // A splat layer of two stages: the mask's alpha decides where it shows, and the green texture
    // gives its color.
    folder.WriteFile("Textures/Grass.ntx",
                     "[Global]\r\nBlendMode=0\r\n[Stage0]\r\nEnabled=1\r\n"
                     "Texture=Textures\\HalfMask.png\r\nBlendMode=1\r\nTextureCoor=5\r\n"
                     "[Stage1]\r\nEnabled=1\r\nTexture=Textures\\Green.png\r\nBlendMode=1\r\n"
                     "TextureCoor=0\r\n");
    engine = std::make_unique<TVantor3D_Engine>(&form, folder.Path().string());
    engine->Init(form.Handle(), 320, 240, 32);
    engine->Camera->Position = {0, 600, 0};
    engine->Camera->Rotation = {0, std::numbers::pi_v<float> / 2, 0};
  }

  // A 4 x 4 image of one color whose left two columns have alpha left and the right two right.
  void WriteTexture(const std::string& name, std::array<std::uint8_t, 3> rgb, std::uint8_t left,
                    std::uint8_t right) {
    // 64 is 4 x 4 pixels of four bytes, red, green, blue and alpha.
    Platform::GfxPixels pixels{4, 4, std::vector<std::uint8_t>(64)};
    for (int p = 0; p < 16; ++p) {
      for (int c = 0; c < 3; ++c) pixels.rgba[p * 4 + c] = rgb[c];
      // p % 4 is the column, so the alpha changes along u and is the same in each row.
      pixels.rgba[p * 4 + 3] = p % 4 < 2 ? left : right;
    }
    // The folder has to exist before the first picture is saved into it.
    std::filesystem::create_directories((folder.Path() / name).parent_path());
    ASSERT_TRUE(Platform::SavePngFile((folder.Path() / name).string(), pixels));
  }

  void Load(const std::string& sections) {
    // Empties the scene first, so that a test may load several maps in turn and still find its
    // terrain at index 0.
    engine->ClearScene();
    ASSERT_TRUE(engine->ParseMap("Vantor3D v0.9 (DX9.2006)\r\n" + sections, "test"));
  }

  // A flat 4 x 4 terrain from (-500, 0, -500) to (500, 0, 500), its layers after the heightmap.
  static std::string Terrain(const std::string& keys) {
    // 999 grows to 1000 when read, which gives cells of 250 units, and 4 x 4 cells need 25
    // heights.
    return Section("name=Field\r\ntotalx=4\r\ntotaly=4\r\nlength=" + Num(999) +
                   "\r\nwidth=" + Num(999) + "\r\nlocation=(-50000000,0,-50000000)\r\n" +
                   Heightmap(25, [](int) { return 0.0f; }) + "\r\n" + keys);
  }
  // Position and radius are fixed point, but r, g and b are plain numbers up to 255. With a radius
  // of 100000, a light 200 units up loses less than one percent anywhere on the field.
  static std::string Light(float r, float g, float b) {
    return "{?LIGHTS\r\nLight=Lamp;Pos=(0,20000000,0);Radius=" + Num(100000) +
           ";r=" + std::to_string(int(r)) + ";g=" + std::to_string(int(g)) +
           ";b=" + std::to_string(int(b)) + ";\r\nEND}\r\n";
  }

  Platform::GfxPixels Frame() { return ZindarTest::PresentedFrame(*engine); }

  ZindarTest::TempFolder folder;
  Platform::Form form{"terrain", 320, 240};
  std::unique_ptr<TVantor3D_Engine> engine;
};

TEST_F(TerrainRenderTest, SplatLayersDrawOverEachOtherLitByTheBakedLights) {
  // The light comes before the terrain, whose colors are baked as it is read.
  Load(Light(200, 100, 50) + Terrain("usesplat=1\r\ntex0=Textures\\White.png\r\n"
                                     "tex1=Textures\\Grass.ntx\r\ntex2=Textures\\Missing.png\r\n"));
  const Platform::GfxPixels picture = Frame();
  EXPECT_EQ(engine->Render->TriangleCount(), 2 * 32) << "two layers of 32 triangles; one missing";
  // The light is 200 above the field and reaches 100000: nearly its whole color, x 255/256.
  const ZindarTest::Rgba left = ZindarTest::PixelAt(picture, 100, 120);
  const ZindarTest::Rgba right = ZindarTest::PixelAt(picture, 220, 120);
  EXPECT_NEAR(left.r, 0, 6) << "the grass layer covers the first half of the terrain";
  EXPECT_NEAR(left.g, 99, 6);
  EXPECT_NEAR(left.b, 0, 6);
  EXPECT_NEAR(right.r, 198, 6) << "the base layer shows where the grass mask is clear";
  EXPECT_NEAR(right.g, 99, 6);
  EXPECT_NEAR(right.b, 49, 6);
  EXPECT_LE(ZindarTest::PixelAt(picture, 160, 5).g, 10) << "beyond the terrain: the clear color";
}

// Each index names a vertex with the bytes of the one the buffer holds in its place, so that the
// indexed draw is the buffer's own triangles, and each grid point is named by one vertex only.
TEST_F(TerrainRenderTest, IndicesNameVerticesEqualToTheBuffersOwn) {
  // Chosen to get both index sizes. 8 cells a side make 8 * 8 * 6 = 384 vertices, which 16-bit
  // indices can name; 256 a side make 393216, which need 32 bits.
  for (const int cells : {8, 256}) {
    SCOPED_TRACE(cells);
    const int points = (cells + 1) * (cells + 1);
    // The heights run 0, 37, 74, 10 and so on, so that neighboring points differ and an index to
    // the wrong vertex shows in the bytes.
    Load(Light(200, 100, 50) +
         Section("name=Bumps\r\ntotalx=" + std::to_string(cells) +
                 "\r\ntotaly=" + std::to_string(cells) + "\r\nlength=" + Num(999) +
                 "\r\nwidth=" + Num(999) + "\r\nlocation=(-50000000,0,-50000000)\r\n" +
                 Heightmap(points, [](int k) { return float(k * 37 % 101); }) + "\r\n"));
    const TVantor3D_Terrain& terrain = *engine->Terrain->Terrain(0);
    ASSERT_TRUE(terrain.IsTerrainBuilt());
    Platform::GfxIndexBuffer* indices = terrain.IndexBuffer();
    ASSERT_NE(indices, nullptr);
    const std::uint32_t count = terrain.VertexCount();
    // The index buffer is as long as the vertex buffer: entry k stands in for vertex k.
    ASSERT_EQ(indices->IndexCount(), count);
    EXPECT_EQ(indices->Format(),
              count > 0x10000 ? Platform::GfxFormat::Index32 : Platform::GfxFormat::Index16);
    void* vertexData = nullptr;
    void* indexData = nullptr;
    ASSERT_EQ(terrain.VertexBuffer()->Lock(0, 0, &vertexData, Platform::kGfxLockReadOnly),
              Platform::GfxResult::Ok);
    ASSERT_EQ(indices->Lock(0, 0, &indexData, Platform::kGfxLockReadOnly), Platform::GfxResult::Ok);
    const auto* vertices = static_cast<const std::uint8_t*>(vertexData);
    std::set<std::uint32_t> named;
    std::uint32_t differing = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
      const std::uint32_t index = indices->IndexSize() == 4
                                      ? static_cast<const std::uint32_t*>(indexData)[k]
                                      : static_cast<const std::uint16_t*>(indexData)[k];
      named.insert(index);
      // An index may name its own place or an earlier one with the same 32 bytes. Differences are
      // counted and checked after the loop, so that both buffers are unlocked first.
      if (index > k || std::memcmp(vertices + index * 32, vertices + k * 32, 32) != 0) ++differing;
    }
    terrain.VertexBuffer()->Unlock();
    indices->Unlock();
    EXPECT_EQ(differing, 0u);
    // A corner shared by several triangles is named by one vertex: for 8 cells a side, 384 indices
    // name just 81.
    EXPECT_EQ(named.size(), static_cast<std::size_t>(points));
  }
}

// The strips cover every cell once, in the buffer's order, each inside its sphere; a camera
// draws the strips it may see and leaves out those behind it.
TEST_F(TerrainRenderTest, StripsCoverTheGridAndThoseOutOfViewAreLeftOut) {
  constexpr int kCells = 30;  // the last strip of each column is shorter
  Load(Section("name=Bumps\r\ntotalx=30\r\ntotaly=30\r\nlength=" + Num(3199) +
               "\r\nwidth=" + Num(3199) + "\r\nlocation=(-160000000,0,-160000000)\r\n" +
               Heightmap(31 * 31, [](int k) { return float(k * 37 % 101); }) +
               "\r\ntexture=Textures\\White.png\r\n"));
  const TVantor3D_Terrain& terrain = *engine->Terrain->Terrain(0);
  std::uint32_t nextIndex = 0;
  for (const TVantor3D_TerrainStrip& strip : terrain.Strips()) {
    // Each strip begins where the one before ended. With the total checked after the loop, no
    // triangle is left out or covered twice.
    ASSERT_EQ(strip.FirstIndex, nextIndex);
    nextIndex += strip.TriangleCount * 3;
    // A cell has two triangles, so six indices, and j runs fastest. FirstIndex 360 is cell 60,
    // which is i = 2, j = 0.
    const int firstCell = static_cast<int>(strip.FirstIndex / 6);
    const int i = firstCell / kCells, j = firstCell % kCells;
    const int cells = static_cast<int>(strip.TriangleCount / 2);
    ASSERT_LE(j + cells, kCells) << "a strip stays in its column";
    for (int p = i; p <= i + 1; ++p) {
      for (int q = j; q <= j + cells; ++q) {
        // The corners of the strip's cells must lie in its sphere; the factor leaves room for
        // float rounding.
        EXPECT_LE(VecDistance(terrain.PointPosition(p, q), strip.Center), strip.Radius * 1.0001f);
      }
    }
  }
  EXPECT_EQ(nextIndex, terrain.VertexCount());
  const std::int32_t all = terrain.TerrainTriangleCount();
  struct View {
    const char* what;
    TVector3 position, rotation;
  };
  const float quarter = std::numbers::pi_v<float> / 2;
  // The first rotation value turns the camera sideways, the second tilts it. The terrain ends at
  // 1600 along x, so the last view starts outside it and looks further away.
  const View views[] = {{"from above, looking down", {0, 4000, 0}, {0, quarter, 0}},
                        {"from the middle, looking along x", {0, 150, 0}, {quarter, 0, 0}},
                        {"beyond an edge, looking away", {2000, 150, 0}, {quarter, 0, 0}}};
  std::int32_t drawn[3] = {};
  for (int v = 0; v < 3; ++v) {
    engine->Camera->Position = views[v].position;
    engine->Camera->Rotation = views[v].rotation;
    // The picture is not needed here, but drawing it sets the triangle count read next.
    Frame();
    drawn[v] = engine->Render->TriangleCount();
  }
  EXPECT_EQ(drawn[0], all) << views[0].what;
  EXPECT_GT(drawn[1], 0) << views[1].what;
  // From the middle, half of the terrain lies behind the camera, so fewer than 1350 of the 1800
  // triangles may be left.
  EXPECT_LT(drawn[1], all * 3 / 4) << views[1].what;
  EXPECT_EQ(drawn[2], 0) << views[2].what;
}

TEST_F(TerrainRenderTest, BaseTextureUnlitYellowAndUntexturedModes) {
  Load(Light(255, 128, 255) + Terrain("texture=Textures\\Green.png\r\n"));
  ZindarTest::ExpectRgbNear(Frame(), 160, 120, {0, 127, 0, 0}, 6);  // the texture x the light
  EXPECT_EQ(engine->Render->TriangleCount(), 32);
  engine->SetOption(eoTextures, 0);
  // Without the texture all three parts of the light show: 255 becomes 254 and 128 becomes 127.
  ZindarTest::ExpectRgbNear(Frame(), 160, 120, {254, 127, 254, 0}, 6);  // the baked color alone
  engine->SetOption(eoTextures, 1);
  // With lighting off, the lamp's baked color must no longer matter: yellow times green leaves
  // full green, not the 127 seen above.
  engine->SetOption(eoLighting, 0);
  // The yellow ambient material under white ambient light, times the green texture.
  ZindarTest::ExpectRgbNear(Frame(), 160, 120, {0, 255, 0, 0}, 6);
  engine->SetOption(eoLighting, 1);
  // Lighting is on again and the lamp went with the old scene, so the white texture is multiplied
  // by black.
  Load(Terrain("texture=Textures\\White.png\r\n"));
  ZindarTest::ExpectRgbNear(Frame(), 160, 120, {0, 0, 0, 0}, 6);  // no light reaches it: black
}

TEST_F(TerrainRenderTest, AMapsCrateFallsOntoItsTerrainThroughTheEnginesPhysics) {
  // Set before the load, as the test creates no body itself and relies on the loaded map to have
  // one.
  engine->SetOption(eoPhysicsSetup, 1);
  Load(HillSection() +
       "{?MESHLIST\r\nMesh=Crate;MeshFile=Crate.mesh;Texture=;Pos=(0,100000000,0);Rot=(0,0,0);"
       "Scale=(100000,100000,100000);Mass=100000;HasCol=True;FixedPos=False;"
       "PyXYZ=(2000000,2000000,2000000);PyParam=(100000,0,0);ColType=2;Freeze=False;\r\nEND}\r\n");
  // No Crate.mesh is written to the folder, so the fall depends on the collision values in the map
  // line, a box of 20 units.
  TVantor3D_MeshInfo& crate = *engine->Geometry->MeshList().Items.back();
  ASSERT_TRUE(crate.HasCol);
  engine->Physics->SetGravity(-98);
  for (int step = 0; step < 420; ++step) engine->Physics->StepPhysics(1.0f / 60.0f);
  EXPECT_NEAR(crate.Position.y, 50 + 300 + 10, 0.5f) << "on the hill top, not under it";
}

TEST_F(TerrainRenderTest, FogCoversTheTerrainLikeTheRest) {
  // The camera is 600 above the field and the fog is complete at 100, so the white, lit terrain
  // must vanish behind the fog's green.
  Load(Light(255, 255, 255) + Terrain("texture=Textures\\White.png\r\n") +
       "{?FOG\r\nenabled=true\r\nbegin=" + Num(10) + "\r\nend=" + Num(100) +
       "\r\nr=0\r\ng=" + Num(1) + "\r\nb=0\r\nEND}\r\n");
  ZindarTest::ExpectRgbNear(Frame(), 160, 120, {0, 255, 0, 0}, 8);
}

}  // namespace

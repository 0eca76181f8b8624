// The lightmapper on a real device: grids and texture sizes, lightmap names, the falloff and its
// rounding, lumels out of reach, shadows, the cell layout and coordinates, triangles without
// extent, maps without lights and empty objects, and bakes on any number of threads giving the
// same texels as one thread and as the plain shadow search.
#include "Engine/Vantor3DLightmapper.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Vantor3DGeometry.h"
#include "Engine/Vantor3DLight.h"
#include "Engine/Vantor3DShader.h"
#include "Engine/Vantor3DTextures.h"
#include "Framework/SarvoPrimitives.h"
#include "Platform/App/WindowTimer.h"
#include "ScreenLogFixture.h"
#include "Support/TestEnvironment.h"

namespace {

using Corners = std::array<TVector3, 3>;

// A grid holds one cell per triangle, and its sides are powers of two. The width doubles first
// until another doubling would pass 1024 texels, then the height does. At 16 lumels a side takes
// 64 cells, so 65 triangles need 64 x 2 and 4096 fill 64 x 64, while 4097 are refused. A single
// triangle gets its 1 x 1 grid even at 4096 lumels, beyond the limit that refuses two triangles at
// 1024.
TEST(LightmapGrid, GrowsInPowersOfTwoUpToAbout1024TexelsASide) {
  struct Case {
    int triangles, lumelSize;
    bool fits;
    int width, height;
  };
  const Case cases[] = {
      {1, 16, true, 1, 1},     {3, 16, true, 4, 1},        {64, 16, true, 64, 1},
      {65, 16, true, 64, 2},   {100, 16, true, 64, 2},     {4096, 16, true, 64, 64},
      {4097, 16, false, 0, 0}, {65536, 4, true, 256, 256}, {65537, 4, false, 0, 0},
      {5, 5, true, 8, 1},      {1, 1024, true, 1, 1},      {2, 1024, false, 0, 0},
      {1, 4096, true, 1, 1}};
  for (const Case& c : cases) {
    int width = 0, height = 0;
    ASSERT_EQ(TVantor3D_Lightmapper::FitLightmap(c.triangles, c.lumelSize, width, height), c.fits)
        << c.triangles << " at " << c.lumelSize;
    // A refused grid has no size to compare, so the zeros in those rows are placeholders.
    if (c.fits) {
      EXPECT_EQ(width, c.width);
      EXPECT_EQ(height, c.height);
    }
  }
}

// The planar coordinates are scaled to the triangle's own bounds, so they run from 0 to 1 whatever
// its size: x values 1, 3, 1 become u = 0, 1, 0. In the last case x and y tie and z is taken
// although the normal has no z part. There y runs 0, -1, 0, which gives v = 1, 0, 1.
TEST(LightmapProjection, TakesTheDominantAxisAndTheLastOnTies) {
  struct Case {
    Corners corners;
    int axis;
    std::array<float, 3> u, v;
  };
  const Case cases[] = {
      // Facing x: planar (y, z).
      {{TVector3{0, 0, 0}, TVector3{0, 2, 0}, TVector3{0, 0, 4}}, 1, {0, 1, 0}, {0, 0, 1}},
      // Facing y: planar (x, z).
      {{TVector3{0, 0, 0}, TVector3{4, 0, 0}, TVector3{0, 0, 2}}, 2, {0, 1, 0}, {0, 0, 1}},
      // Facing z: planar (x, y).
      {{TVector3{1, 1, 0}, TVector3{3, 1, 0}, TVector3{1, 2, 0}}, 3, {0, 1, 0}, {0, 0, 1}},
      // Facing (1, 1, 0) equally: the tie gives z.
      {{TVector3{0, 0, 0}, TVector3{1, -1, 0}, TVector3{0, 0, 1}}, 3, {0, 1, 0}, {1, 0, 1}},
  };
  for (const Case& c : cases) {
    LightmapWorkTriangle record;
    record.Corners = c.corners;
    TVantor3D_Lightmapper::ProjectTriangle(record);
    EXPECT_EQ(record.Axis, c.axis);
    EXPECT_EQ(record.U, c.u);
    EXPECT_EQ(record.V, c.v);
    // The edges differ in length between the cases, so a raw cross product would fail here; the
    // normal has to be divided by its length.
    EXPECT_NEAR(std::sqrt(VecDot(record.Normal, record.Normal)), 1.0f, 1e-6f);
  }
}

}  // namespace

// Bakes real objects and reads the result back from the textures. Tests add lights and objects,
// set the switches of the lightmapper, call Bake and then compare texels or corner coordinates.
// The lightmapper works on the same lights, geometry and textures that the helpers below fill and
// read.
class LightmapperTest : public ScreenLogFixture {
 protected:
  // The base setup runs before the address of screen is handed out. Textures are initialized
  // before the geometry, whose loader calls into them.
  void SetUp() override {
    ScreenLogFixture::SetUp();
    textures.Init(&screen, &shaders);
    // Geometry loads its textures through this callback, so they land in the same list that the
    // lightmaps go to.
    geometry.InitGeometry(&screen,
                          [this](const std::string& name) { return textures.LoadTexture(name); });
    lightmapper.Init(&lights, &geometry, &screen, &textures);
  }
  // Objects and textures are released before the base fixture is torn down, in the reverse order
  // of the setup.
  void TearDown() override {
    geometry.ClearGeometry();
    textures.ClearTextures();
    ScreenLogFixture::TearDown();
  }

  // Gives each triangle three positions of its own, so neighbours share no vertex even where their
  // corners coincide. The buffer is built once, after the last triangle. An empty list makes an
  // object without triangles.
  TVantor3D_Object& AddObject(const std::vector<Corners>& triangles) {
    const std::int32_t id = geometry.AddObject("Object");
    // AddObject returns an id and not an index, so it has to be looked up before the object can be
    // reached.
    TVantor3D_Object& object = *geometry.ObjectAt(geometry.IndexOfObjectId(id));
    for (const Corners& corners : triangles) {
      const auto first = static_cast<std::int32_t>(object.Positions.size());
      for (const TVector3& p : corners) object.AddPosition(p.x, p.y, p.z);
      object.AddTriangle({first}, {first + 1}, {first + 2});
    }
    object.BuildObjectBuffer(&screen);
    return object;
  }

  // The returned reference lets a test change brightness, color or shadow casting before the bake.
  // Untouched, a light is full white: the falloff test expects 255 at distance 0.
  TVantor3D_Light& AddLight(const TVector3& position, float radius) {
    TVantor3D_Light& light = *lights.Light(lights.AddLight("Lamp", false));
    light.Position = position;
    light.Radius = radius;
    return light;
  }

  // A strip of count right triangles of side 14 along x in the plane z = 0, one every 20 units.
  static std::vector<Corners> Strip(int count, float y = 0) {
    // The side of 14 fits the default cell of 16 lumels: with one lumel of margin at either end,
    // 14 steps remain, so a lumel step is one unit. Distances in the tests can then be read
    // straight from texel numbers.
    std::vector<Corners> triangles;
    for (int k = 0; k < count; ++k) {
      const float x = 20.0f * k;
      triangles.push_back({TVector3{x, y, 0}, TVector3{x + 14, y, 0}, TVector3{x, y + 14, 0}});
    }
    return triangles;
  }

  // Gives nullptr when the index leads to no texture or to one of another kind. The texture object
  // keeps ownership of what is returned.
  Platform::GfxTexture* Lightmap(const TVantor3D_Object& object) {
    auto* texture =
        dynamic_cast<TVantor3D_StaticTexture*>(textures.TextureOf(object.LightmapIndex));
    return texture ? texture->D3DTexture.get() : nullptr;
  }
  // The object must have received a lightmap from an earlier bake. The coordinates count texels of
  // the whole map, so cell k of the first row starts at x = 16 * k with 16-lumel cells.
  std::array<int, 4> Texel(const TVantor3D_Object& object, int x, int y) {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    GetTexturePixel(Lightmap(object), x, y, r, g, b, a);
    return {r, g, b, a};
  }
  // Every lightmap's texels and every corner's lightmap coordinates, in object order.
  std::vector<std::uint8_t> BakedTexels() {
    std::vector<std::uint8_t> all;
    for (const auto& object : geometry.Objects) {
      // An object without a lightmap adds no bytes, so two results line up only if the same
      // objects were given one in both bakes.
      if (Platform::GfxTexture* texture = Lightmap(*object)) {
        const Platform::GfxPixels level = texture->ReadLevel(0);
        all.insert(all.end(), level.rgba.begin(), level.rgba.end());
      }
    }
    return all;
  }
  std::vector<float> Coordinates() {
    std::vector<float> all;
    for (const auto& object : geometry.Objects) {
      for (const TVantor3D_Triangle& triangle : object->Triangles) {
        for (const TVantor3D_Corner& corner : triangle.Corners) {
          all.push_back(corner.lu);
          all.push_back(corner.lv);
        }
      }
    }
    return all;
  }

  // Declared before the lists below because their initializers take its path. It is also destroyed
  // after them.
  ZindarTest::TempFolder folder;
  TVantor3D_ShaderList shaders{folder.BasePath()};
  TVantor3D_Textures textures{folder.BasePath()};
  TVantor3D_Geometry geometry{folder.BasePath()};
  TVantor3D_Lights lights;
  // Declared last and so destroyed first, while the lights, geometry and textures it was given
  // still exist.
  TVantor3D_Lightmapper lightmapper{&form};
};

TEST_F(LightmapperTest, GridsGiveTheTextureSizes) {
  // Without a light nothing would be baked. This one ends 40 units above the strips, which does
  // not matter here because the texture size depends on the triangle count alone.
  AddLight({0, 0, 50}, 10);
  struct Case {
    int triangles;
    unsigned width, height;
  };
  // The sizes are the grid times 16 lumels: 3 triangles take 4 x 1 cells and so 64 x 16 texels,
  // 100 take 64 x 2 and so 1024 x 32.
  const Case cases[] = {{3, 64, 16}, {100, 1024, 32}, {1, 16, 16}};
  for (const Case& c : cases) AddObject(Strip(c.triangles));
  lightmapper.Bake();
  // Objects were added in case order to an empty geometry, so the case index is also the object
  // index.
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    Platform::GfxTexture* texture = Lightmap(*geometry.Objects[k]);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), cases[k].width);
    EXPECT_EQ(texture->Height(), cases[k].height);
  }
}

TEST_F(LightmapperTest, NamesCountOnlyTheObjectsThatFit) {
  AddLight({0, 0, 50}, 10);
  const TVantor3D_Object& first = AddObject(Strip(3));
  // One triangle more than the 64 x 64 cells that fit at 16 lumels.
  TVantor3D_Object& tooLarge = AddObject(Strip(4097));
  // Values left from before the bake, to show that an object too large for a lightmap has both
  // cleared and does not keep pointing at an old texture.
  tooLarge.LightmapName = "Textures\\Shade.png";
  tooLarge.LightmapIndex = 7;
  const TVantor3D_Object& third = AddObject(Strip(2));
  lightmapper.Bake();
  EXPECT_EQ(first.LightmapName, "*LightMaps\\0");
  EXPECT_EQ(tooLarge.LightmapName, "");
  EXPECT_EQ(tooLarge.LightmapIndex, -1);
  // The object that was passed over uses up no number, so this name ends in 1 and not in 2.
  EXPECT_EQ(third.LightmapName, "*LightMaps\\1");
  EXPECT_EQ(textures.FindTexture("*LightMaps\\1"), third.LightmapIndex);
  EXPECT_EQ(textures.FindTexture("*LightMaps\\2"), -1);

  // A second bake reuses the slots of the names.
  const std::int32_t before = textures.Count();
  lightmapper.Bake();
  EXPECT_EQ(textures.Count(), before);
  EXPECT_EQ(third.LightmapName, "*LightMaps\\1");
}

TEST_F(LightmapperTest, CellsRunLeftToRightAndCornersMoveOneLumelInward) {
  AddLight({0, 0, 50}, 10);
  const TVantor3D_Object& object = AddObject(Strip(3));
  lightmapper.Bake();
  // The work triangles can still be read after the bake, one for each triangle.
  ASSERT_EQ(lightmapper.WorkTriangles().size(), 3u);
  // Corner planar coordinates (0, 0), (1, 0), (0, 1) in cells at x = 0, 16, 32 of a 64 x 16 map.
  for (int k = 0; k < 3; ++k) {
    const auto& corners = object.Triangles[static_cast<std::size_t>(k)].Corners;
    const float cell = 16.0f * k / 64;
    // Three triangles take a row of four cells, hence the division by 4. For k = 1 the cell starts
    // at 0.25 and corner 0 gets 0.25 + 1/64 = 17/64, one texel inside the cell; corner 1 gets
    // 31/64, one texel before its end. The map is one cell high, so lv needs no such division.
    EXPECT_FLOAT_EQ(corners[0].lu, cell + (0 + 1.0f / 16) / 4);
    EXPECT_FLOAT_EQ(corners[1].lu, cell + (1 - 1.0f / 16) / 4);
    EXPECT_FLOAT_EQ(corners[0].lv, 1.0f / 16);
    EXPECT_FLOAT_EQ(corners[2].lv, 1 - 1.0f / 16);
  }
  // The bake changes corner coordinates after AddObject built the buffer, and it must still leave
  // the object marked as built.
  EXPECT_TRUE(object.Built);
}

TEST_F(LightmapperTest, FalloffIsLinearAndRoundsHalvesToEven) {
  // Blurring would mix in neighbouring lumels, and a single texel could no longer be checked
  // against the formula.
  lightmapper.BlurOn = false;
  // Lumel (s, t) of the triangle lies at (x + s, t, 0).
  struct Case {
    TVector3 light;
    float radius;
    // Expected as 255 * (1 - distance / radius), rounded: a distance of 6 in a radius of 8 leaves
    // 63.75, which becomes 64. The lights stand straight over the lumel, so the distance is their
    // z. The 127.5 that becomes 128 fits rounding up as well as rounding to even; the 0.5 in the
    // next test tells the two apart.
    int value;
  };
  const Case cases[] = {{{1, 1, 0}, 8, 255},  // distance 0
                        {{1, 1, 4}, 8, 128},  // half the radius: 127.5
                        {{1, 1, 6}, 8, 64},   // a quarter left: 63.75
                        {{1, 1, 8}, 8, 0},    // at the radius
                        {{1, 1, 9}, 8, 0}};   // beyond it
  for (const Case& c : cases) {
    // Old lights would add to the new one and old objects could shadow it, so each case starts
    // from an empty scene.
    lights.ClearLights();
    geometry.ClearGeometry();
    textures.ClearTextures();
    AddLight(c.light, c.radius);
    const TVantor3D_Object& object = AddObject(Strip(1));
    lightmapper.Bake();
    EXPECT_EQ(Texel(object, 1, 1), (std::array{c.value, c.value, c.value, 255})) << c.light.z;
  }
}

TEST_F(LightmapperTest, BrightnessAndColorScaleTheLight) {
  lightmapper.BlurOn = false;
  TVantor3D_Light& light = AddLight({1, 1, 0}, 8);
  // 128 counts as exactly one half, so 200 gives 100, 100 gives 50 and 1 gives 0.5. Rounding
  // halves up would turn that blue into 1.
  light.Brightness = 128;
  light.Red = 200;
  light.Green = 100;
  light.Blue = 1;
  const TVantor3D_Object& object = AddObject(Strip(1));
  lightmapper.Bake();
  EXPECT_EQ(Texel(object, 1, 1), (std::array{100, 50, 0, 255}));  // 0.5 rounds to 0
}

TEST_F(LightmapperTest, LumelsOutOfEveryLightsReachKeepTheMinimumColor) {
  AddLight({200, 0, 0}, 50);  // out of the object's reach
  AddLight({0, 0, 30}, 20);   // within it, but not within any lumel's
  const TVantor3D_Object& object = AddObject(Strip(1));
  lightmapper.Bake();
  ASSERT_NE(Lightmap(object), nullptr);
  // Covers the whole 16 x 16 map, including texels outside the triangle, and expects opaque black.
  // Blurring may stay as it is, since mixing equal lumels changes nothing.
  for (int x = 0; x < 16; ++x) {
    for (int y = 0; y < 16; ++y) ASSERT_EQ(Texel(object, x, y), (std::array{0, 0, 0, 255}));
  }
}

TEST_F(LightmapperTest, AnotherObjectsTriangleCastsAShadow) {
  lightmapper.BlurOn = false;
  AddLight({7, 7, 30}, 100);
  const TVantor3D_Object& floor = AddObject(Strip(1));
  // A roof over the floor's lumels (1..8, 1..8) only.
  AddObject({{TVector3{0, 0, 10}, TVector3{8.5f, 0, 10}, TVector3{0, 8.5f, 10}}});
  lightmapper.Bake();
  // The line from lumel (2, 2, 0) to the light passes the roof's height at about (3.7, 3.7). The
  // sum 7.3 is below 8.5, so it hits the roof. From (12, 1, 0) it passes at (10.3, 3), well
  // outside, and that lumel keeps about 176 at a distance of 31.
  EXPECT_EQ(Texel(floor, 2, 2)[0], 0);
  EXPECT_GT(Texel(floor, 12, 1)[0], 150);

  // The same lumel without shadows lies 30.8 from the light and gets about 176 too, so the black
  // above came from the roof and not from the falloff.
  lightmapper.ShadowsOn = false;
  lightmapper.Bake();
  EXPECT_GT(Texel(floor, 2, 2)[0], 150);
}

// Planar bounds without width or height: corners sit in the middle of the cell and every lumel
// is lit where the triangle is.
TEST_F(LightmapperTest, ATriangleWithoutExtentGetsDefinedLumelsAndCoordinates) {
  lightmapper.BlurOn = false;
  AddLight({0, 0, 0}, 8);
  // Three corners on one line and three equal corners both have a zero cross product and at least
  // one planar extent of zero. Dividing by either would give coordinates that are not finite.
  const TVantor3D_Object& object =
      AddObject({{TVector3{0, 0, 0}, TVector3{1, 0, 0}, TVector3{2, 0, 0}},
                 {TVector3{0, 0, 0}, TVector3{0, 0, 0}, TVector3{0, 0, 0}}});
  lightmapper.Bake();
  for (const TVantor3D_Triangle& triangle : object.Triangles) {
    for (const TVantor3D_Corner& corner : triangle.Corners) {
      EXPECT_TRUE(std::isfinite(corner.lu) && std::isfinite(corner.lv));
      EXPECT_GE(corner.lu, 0);
      EXPECT_LE(corner.lu, 1);
      // That is 7/16 for all six corners. lu is held to a range only, because it also depends on
      // the triangle's cell.
      EXPECT_FLOAT_EQ(corner.lv, 0.5f - 1.0f / 16);
    }
  }
  for (int cell = 0; cell < 2; ++cell) {
    // 255 needs a distance of 0, so the lumel has to sit on the light at the origin, which is the
    // first corner of both triangles. The texels read are x = 5 and x = 21, one in each cell.
    EXPECT_EQ(Texel(object, cell * 16 + 5, 5), (std::array{255, 255, 255, 255}));
  }
}

TEST_F(LightmapperTest, WithoutLightsNothingIsBaked) {
  TVantor3D_Object& object = AddObject(Strip(2));
  object.LightmapName = "Textures\\Shade.png";
  lightmapper.Bake();
  // Without lights the bake leaves the object's own lightmap name alone, unlike an object too
  // large for a grid, whose name is cleared.
  EXPECT_EQ(object.LightmapName, "Textures\\Shade.png");
  EXPECT_EQ(textures.FindTexture("*LightMaps\\0"), -1);
  EXPECT_FALSE(Logged("ERROR"));
}

TEST_F(LightmapperTest, AnObjectWithoutTrianglesTakesNoLightmap) {
  AddLight({0, 0, 50}, 10);
  TVantor3D_Object& empty = AddObject({});
  // The object has a position but no triangle, so it is the triangle count that decides.
  empty.AddPosition(1, 2, 3);
  const TVantor3D_Object& strip = AddObject(Strip(2));
  lightmapper.Bake();
  EXPECT_EQ(empty.LightmapIndex, -1);
  EXPECT_EQ(empty.LightmapName, "");
  // The empty object comes first and still takes no number.
  EXPECT_EQ(strip.LightmapName, "*LightMaps\\0");
  EXPECT_FALSE(Logged("ERROR"));
}

// Three objects lit by three lights, two of which cast shadows: boxes over a ground.
class LightmapperSceneTest : public LightmapperTest {
 protected:
  void BuildScene() {
    std::vector<Corners> ground;
    for (int i = 0; i < 6; ++i) {
      for (int j = 0; j < 6; ++j) {
        // The ground is 6 x 6 tiles from -150 to 150. Where i + j is a multiple of 3 one corner is
        // lifted by 4, so neighbouring triangles face slightly different ways.
        const float x = -150 + 50.0f * i, z = -150 + 50.0f * j, bump = (i + j) % 3 ? 0 : 4.0f;
        ground.push_back({TVector3{x, 0, z}, TVector3{x, 0, z + 50}, TVector3{x + 50, bump, z}});
        ground.push_back(
            {TVector3{x + 50, bump, z}, TVector3{x, 0, z + 50}, TVector3{x + 50, 0, z + 50}});
      }
    }
    AddObject(ground);
    std::vector<Corners> boxes;
    // The boxes climb diagonally across the ground, from height 30 at (-100, -60) to height 75 at
    // (80, 30).
    for (int k = 0; k < 4; ++k) AddBox(boxes, -100 + 60.0f * k, -60 + 30.0f * k, 30 + 15.0f * k);
    AddObject(boxes);
    // A lone triangle 50 below the first light, so that its shadow falls on other objects.
    AddObject({{TVector3{-40, 70, -40}, TVector3{40, 70, -40}, TVector3{-40, 70, 40}}});
    AddLight({0, 120, 0}, 400);
    AddLight({-120, 40, 90}, 200).Red = 60;
    // This light shines through everything, so a bake has to keep shadowed and unshadowed lights
    // apart.
    AddLight({130, 30, -100}, 150).CastShadows = false;
  }

  // Corners 0 to 3 are the bottom ring and 4 to 7 the top ring above them. Four sides and the top
  // are added, ten triangles in all; there is no bottom because the box stands on the ground. The
  // corner order makes the face normals point outward, and a changed order would turn them around.
  static void AddBox(std::vector<Corners>& out, float x, float z, float height) {
    const TVector3 p[8] = {
        {x, 0, z},      {x + 30, 0, z},      {x + 30, 0, z + 30},      {x, 0, z + 30},
        {x, height, z}, {x + 30, height, z}, {x + 30, height, z + 30}, {x, height, z + 30}};
    const int faces[5][4] = {{0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}, {4, 7, 6, 5}};
    for (const auto& f : faces) {
      out.push_back({p[f[0]], p[f[1]], p[f[2]]});
      out.push_back({p[f[0]], p[f[2]], p[f[3]]});
    }
  }
};

TEST_F(LightmapperSceneTest, AnyNumberOfThreadsBakesTheTexelsOfOneThread) {
  BuildScene();
  lightmapper.WorkerThreads = 1;
  lightmapper.Bake();
  const std::vector<std::uint8_t> texels = BakedTexels();
  const std::vector<float> coordinates = Coordinates();
  // Guards against the comparisons below passing on empty results.
  ASSERT_FALSE(texels.empty());
  // The 0 is the value for which LumelWorkerCount takes one worker per usable core. All bakes run
  // on the same scene and must match exactly, coordinates included, so no result may depend on
  // which thread finishes first.
  for (int threads : {2, 7, 0}) {
    lightmapper.WorkerThreads = threads;
    lightmapper.Bake();
    EXPECT_EQ(BakedTexels(), texels) << threads << " threads";
    EXPECT_EQ(Coordinates(), coordinates) << threads << " threads";
  }
}

TEST_F(LightmapperSceneTest, EmbreeBakesTheTexelsOfThePlainSearch) {
  BuildScene();
  // The plain search is the reference. Texels are compared without tolerance, so Embree has to
  // agree on hit or miss wherever a different answer would show.
  lightmapper.ShadowStructure = TVantor3D_ShadowStructure::Plain;
  lightmapper.Bake();
  const std::vector<std::uint8_t> plain = BakedTexels();
  lightmapper.ShadowStructure = TVantor3D_ShadowStructure::Embree;
  lightmapper.Bake();
  EXPECT_EQ(BakedTexels(), plain);
  // The scene has shadows to agree on: the roof darkens part of the ground under the first light.
  lightmapper.ShadowsOn = false;
  lightmapper.Bake();
  EXPECT_NE(BakedTexels(), plain);
}

TEST_F(LightmapperSceneTest, WindowMessagesRunWhileABakeGoesOn) {
  BuildScene();
  // Large lumel cells make the bake last long enough for the timer to come due. At 48 lumels a
  // side holds 16 cells, so the 72 ground triangles take 16 x 8 cells, or 768 x 384 texels.
  lightmapper.FixedLumelSize = 48;
  lightmapper.UseFixedLumelSize = true;
  for (int threads : {1, 4}) {
    int ticks = 0;
    // The timer needs window messages to be handled, and between its creation and the check only
    // Bake runs. A tick therefore shows that the bake handles messages, with one worker as well as
    // with four.
    Platform::WindowTimer timer(Platform::WindowTimer::kMinimumInterval, [&] { ++ticks; });
    lightmapper.WorkerThreads = threads;
    lightmapper.Bake();
    EXPECT_GT(ticks, 0) << threads << " threads";
  }
}

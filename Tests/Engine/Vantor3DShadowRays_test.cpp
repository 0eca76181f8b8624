// The lightmapper's shadow rays: the lit triangle never shadows itself, an object's sphere gates
// its triangles, and the Embree scene answers every ray as the plain search does, including
// rays along planes, through edges and corners and onto coplanar neighbors.
#include "Engine/Vantor3DShadowRays.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace {

using Corners = std::array<TVector3, 3>;

const TVantor3D_ShadowStructure kStructures[] = {TVantor3D_ShadowStructure::Plain,
                                                 TVantor3D_ShadowStructure::Embree};

class ShadowStructureTest : public ::testing::TestWithParam<TVantor3D_ShadowStructure> {};

TEST_P(ShadowStructureTest, TheLitTriangleNeverShadowsItselfButItsNeighborDoes) {
  const Corners floor{TVector3{0, 0, 0}, TVector3{10, 0, 0}, TVector3{0, 10, 0}};
  const TVector3 light{2, 2, 5}, behind{2, 2, -1};

  TVantor3D_ShadowScene alone;
  alone.AddObject({0, 0, 0}, 100);
  alone.AddTriangle(0, floor);
  EXPECT_FALSE(MakeShadowSearch(GetParam(), alone)->InShadow(light, behind, 0, 0));

  TVantor3D_ShadowScene twins = alone;  // the same triangle again, as the object's triangle 1
  twins.AddTriangle(1, floor);
  const auto search = MakeShadowSearch(GetParam(), twins);
  EXPECT_TRUE(search->InShadow(light, behind, 0, 0));
  EXPECT_TRUE(search->InShadow(light, behind, 0, 1));
  EXPECT_TRUE(search->InShadow(light, behind, 1, 0)) << "the same index in another object";
}

TEST_P(ShadowStructureTest, AnObjectWhoseSphereTheLineMissesCastsNoShadow) {
  const Corners wall{TVector3{-5, -5, 0}, TVector3{5, -5, 0}, TVector3{0, 5, 0}};
  struct Case {
    TVector3 firstPosition;
    float radius;
    bool shadowed;
  };
  // The sphere about the first position with the object's radius, whether or not it holds the
  // triangle; a line that only touches it passes.
  const Case cases[] = {
      {{0, 0, 0}, 1, true}, {{50, 0, 0}, 60, true}, {{50, 0, 0}, 40, false}, {{3, 0, 0}, 3, false}};
  for (const Case& c : cases) {
    TVantor3D_ShadowScene scene;
    scene.AddObject(c.firstPosition, c.radius);
    scene.AddTriangle(0, wall);
    scene.AddObject({0, 0, 0}, 1);  // the lit object, without triangles
    EXPECT_EQ(MakeShadowSearch(GetParam(), scene)->InShadow({0, 0, 10}, {0, 0, -10}, 1, 0),
              c.shadowed)
        << c.firstPosition.x << " " << c.radius;
  }
}

TEST_P(ShadowStructureTest, AnEmptySceneShadowsNothing) {
  TVantor3D_ShadowScene scene;
  scene.AddObject({0, 0, 0}, 10);
  EXPECT_FALSE(MakeShadowSearch(GetParam(), scene)->InShadow({0, 0, 10}, {0, 0, -10}, 0, 0));
}

INSTANTIATE_TEST_SUITE_P(Structures, ShadowStructureTest, ::testing::ValuesIn(kStructures));

// A scene that invites every borderline case: a bumpy ground of coplanar and almost coplanar
// triangle pairs, boxes, thin slivers, triangles of no area and walls that lights stand in.
class BorderlineScene {
 public:
  BorderlineScene() {
    scene.AddObject({-400, 0, -400}, 900);
    for (int i = 0; i < 12; ++i) {
      for (int j = 0; j < 12; ++j) {
        const float x = -300 + 50.0f * i, z = -300 + 50.0f * j;
        const float bump = (i * 7 + j * 3) % 5 == 0 ? 2.5f : 0;
        const TVector3 a{x, 0, z}, b{x + 50, 0, z}, c{x + 50, bump, z + 50}, d{x, 0, z + 50};
        Add({a, b, c});
        Add({a, c, d});
      }
    }
    scene.AddObject({120, 40, 80}, 700);
    for (int k = 0; k < 8; ++k) AddBox(-200 + 55.0f * k, -150 + 40.0f * k, 20 + 8.0f * k);
    Add({TVector3{-100, 5, 0}, TVector3{100, 5, 0.01f}, TVector3{100, 5.02f, 0}});  // sliver
    Add({TVector3{0, 10, 0}, TVector3{10, 10, 0}, TVector3{20, 10, 0}});            // no area
    Add({TVector3{5, 5, 5}, TVector3{5, 5, 5}, TVector3{5, 5, 5}});                 // one point
  }

  void Add(const Corners& corners) {
    scene.AddTriangle(static_cast<int>(scene.Objects().back().TriangleCount), corners);
    placed.push_back(corners);
  }

  void AddBox(float x, float z, float height) {
    const TVector3 p[8] = {
        {x, 0, z},      {x + 30, 0, z},      {x + 30, 0, z + 30},      {x, 0, z + 30},
        {x, height, z}, {x + 30, height, z}, {x + 30, height, z + 30}, {x, height, z + 30}};
    const int faces[5][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {4, 5, 6, 7}};
    for (const auto& f : faces) {
      Add({p[f[0]], p[f[1]], p[f[2]]});
      Add({p[f[0]], p[f[2]], p[f[3]]});
    }
  }

  TVantor3D_ShadowScene scene;
  std::vector<Corners> placed;  // in scene order
};

TEST(EmbreeShadows, AnswerEveryRayAsThePlainSearchDoes) {
  BorderlineScene borderline;
  const TVantor3D_ShadowScene& scene = borderline.scene;
  const auto plain = MakeShadowSearch(TVantor3D_ShadowStructure::Plain, scene);
  const auto embree = MakeShadowSearch(TVantor3D_ShadowStructure::Embree, scene);
  std::mt19937 random(16);
  std::uniform_real_distribution<float> unit(0, 1);
  const std::vector<TVector3> lights = {{0, 300, 0},   {-250, 60, 100}, {400, 25, -380},
                                        {-145, 10, 0},  // in the plane of a box's wall
                                        {0, 0, 0},      // on the ground
                                        {35, 5, 2}};
  int rays = 0, shadowed = 0, mismatches = 0;
  for (std::size_t index = 0; index < scene.Triangles().size(); ++index) {
    const TVantor3D_ShadowTriangle& lit = scene.Triangles()[index];
    const Corners& c = borderline.placed[index];
    for (int sample = 0; sample < 24; ++sample) {
      // Points inside, on the edges and corners, and a little beyond the triangle.
      float a = unit(random) * 1.2f - 0.1f, b = unit(random) * 1.2f - 0.1f;
      if (sample % 6 == 0) b = 1 - a;
      if (sample % 6 == 1) a = 0;
      if (sample == 2) a = b = 0;
      const TVector3 lumel{c[0].x + (c[1].x - c[0].x) * a + (c[2].x - c[0].x) * b,
                           c[0].y + (c[1].y - c[0].y) * a + (c[2].y - c[0].y) * b,
                           c[0].z + (c[1].z - c[0].z) * a + (c[2].z - c[0].z) * b};
      for (const TVector3& light : lights) {
        const bool expected = plain->InShadow(light, lumel, lit.Object, lit.Triangle);
        mismatches += embree->InShadow(light, lumel, lit.Object, lit.Triangle) != expected;
        shadowed += expected;
        ++rays;
      }
    }
  }
  EXPECT_EQ(mismatches, 0) << "of " << rays << " rays";
  EXPECT_GT(shadowed, rays / 10);
  EXPECT_LT(shadowed, rays - rays / 10);
}

}  // namespace

// Per-vertex lighting and fog: point light attenuation and range, the spot cone, directional
// lights, ambient and vertex colors as material, specular, and linear fog.
#include <cmath>

#include "GfxDrawFixture.h"

namespace Platform::DrawTest {
namespace {

using GfxDrawLightingTest = DrawTest;

constexpr float kPlaneZ = 0.5f;
constexpr float kHalf = 0.01f;  // the plane's half size; the projection scales it to the target

// A small square facing the camera at depth z, filling the target under SetOrthographic(1/kHalf).
std::vector<LitVertex> FacingSquare(float z = kPlaneZ) {
  return {{-kHalf, kHalf, z, 0, 0, -1},
          {kHalf, kHalf, z, 0, 0, -1},
          {-kHalf, -kHalf, z, 0, 0, -1},
          {kHalf, -kHalf, z, 0, 0, -1}};
}

GfxMaterial WhiteMaterial() {
  GfxMaterial material;
  material.diffuse = {1, 1, 1, 1};
  material.ambient = {1, 1, 1, 1};
  return material;
}

class GfxDrawLitTest : public GfxDrawLightingTest {
 protected:
  void SetUp() override {
    GfxDrawLightingTest::SetUp();
    SetOrthographic(1 / kHalf);
    Device().SetMaterial(WhiteMaterial());
  }
  // The color at the center after drawing the square with light 0 alone.
  Rgba LitCenter(const GfxLight& light) {
    Device().SetLight(0, light);
    Device().LightEnable(0, true);
    Clear(0xFF000000);
    DrawStrip(kLitFormat, FacingSquare());
    return PixelAt(Device().ReadBackBuffer(), kWidth / 2, kHeight / 2);
  }
};

GfxLight PointLightAt(float distance) {
  GfxLight light;
  light.type = GfxLightType::Point;
  light.position = {0, 0, kPlaneZ - distance};
  light.range = 100;
  light.attenuation1 = 1;
  return light;
}

TEST_F(GfxDrawLitTest, PointLightAttenuatesWithDistanceAndStopsAtItsRange) {
  struct Case {
    float distance, range, a0, a1, a2;
    int want;
  };
  const Case cases[] = {
      {2, 100, 0, 1, 0, 128},   // 1 / d
      {2, 100, 0, 0, 1, 64},    // 1 / d^2
      {4, 100, 1, 0, 0, 255},   // constant
      {2, 2.1f, 0, 1, 0, 128},  // just inside the range
      {2, 1.9f, 0, 1, 0, 0},    // just beyond it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range * 1000 + c.a2 * 10 + c.a0);
    GfxLight light = PointLightAt(c.distance);
    light.range = c.range;
    light.attenuation0 = c.a0;
    light.attenuation1 = c.a1;
    light.attenuation2 = c.a2;
    const Rgba got = LitCenter(light);
    EXPECT_NEAR(got.r, c.want, 2);
    EXPECT_NEAR(got.b, c.want, 2);
  }
}

// A spot light 2 away with cones of 0.4 (inner) and 0.8 (outer) radians, turned away from the
// square's center by `angle`.
TEST_F(GfxDrawLitTest, SpotConeIsFullInsideFallsOffBetweenAndDarkOutside) {
  struct Case {
    float angle;
    int want;
  };
  const float inside = (std::cos(0.3f) - std::cos(0.4f)) / (std::cos(0.2f) - std::cos(0.4f));
  const Case cases[] = {
      {0.1f, 255}, {0.3f, static_cast<int>(std::lround(inside * 255))}, {0.5f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    GfxLight light = PointLightAt(2);
    light.type = GfxLightType::Spot;
    light.attenuation0 = 1;
    light.attenuation1 = 0;
    light.direction = {std::sin(c.angle), 0, std::cos(c.angle)};
    light.theta = 0.4f;
    light.phi = 0.8f;
    light.falloff = 1;
    EXPECT_NEAR(LitCenter(light).g, c.want, 3);
  }
}

TEST_F(GfxDrawLitTest, DirectionalLightFollowsTheAngleToTheNormal) {
  struct Case {
    GfxVector3 direction;
    Rgba want;
  };
  const float s60 = std::sin(1.0471976f);
  const Case cases[] = {{{0, 0, 1}, {128, 64, 255, 0}},
                        {{s60, 0, 0.5f}, {64, 32, 128, 0}},
                        {{0, 0, -1}, {0, 0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction.x);
    GfxLight light;
    light.type = GfxLightType::Directional;
    light.diffuse = {0.5f, 0.25f, 1, 1};
    light.direction = c.direction;
    const Rgba got = LitCenter(light);
    EXPECT_NEAR(got.r, c.want.r, 2);
    EXPECT_NEAR(got.g, c.want.g, 2);
    EXPECT_NEAR(got.b, c.want.b, 2);
  }
}

TEST_F(GfxDrawLitTest, AmbientStateLightsTheMaterialAmbientWithoutLights) {
  Device().SetRenderState(GfxRenderState::Ambient, 0xFF402010);
  Clear(0xFF000000);
  DrawStrip(kLitFormat, FacingSquare());
  ExpectRgbNear(Device().ReadBackBuffer(), kWidth / 2, kHeight / 2, {64, 32, 16, 0}, 1);
}

// The vertex's diffuse color is the diffuse material by default; with the color vertex state
// off the material's own shows.
TEST_F(GfxDrawLitTest, VertexColorServesAsDiffuseMaterial) {
  struct Vertex {
    float x, y, z, nx, ny, nz;
    GfxColor diffuse;
  };
  std::vector<Vertex> square;
  for (const LitVertex& v : FacingSquare()) {
    square.push_back({v.x, v.y, v.z, v.nx, v.ny, v.nz, 0xFFFF0000});
  }
  GfxLight light;
  light.direction = {0, 0, 1};
  Device().SetLight(0, light);
  Device().LightEnable(0, true);
  for (const bool colorVertex : {true, false}) {
    Device().SetRenderState(GfxRenderState::ColorVertex, colorVertex);
    Clear(0xFF000000);
    DrawStrip(kLitFormat | kGfxFvfDiffuse, square);
    ExpectRgbNear(Device().ReadBackBuffer(), kWidth / 2, kHeight / 2,
                  colorVertex ? Rgba{255, 0, 0, 0} : Rgba{255, 255, 255, 0}, 1);
  }
}

// Straight reflection back to the viewer: the highlight is the full specular color, added
// to the diffuse after the stages.
TEST_F(GfxDrawLitTest, SpecularIsAddedWhenEnabled) {
  GfxMaterial material = WhiteMaterial();
  material.specular = {1, 1, 1, 1};
  material.power = 4;
  Device().SetMaterial(material);
  GfxLight light;
  light.diffuse = {0.25f, 0, 0, 1};
  light.specular = {0, 0.5f, 0, 1};
  light.direction = {0, 0, 1};
  for (const bool enabled : {false, true}) {
    Device().SetRenderState(GfxRenderState::SpecularEnable, enabled);
    const Rgba got = LitCenter(light);
    EXPECT_NEAR(got.r, 64, 2);
    EXPECT_NEAR(got.g, enabled ? 128 : 0, 3);
  }
}

// Generated texture coordinates from camera space, through the texture transform, into a
// texture of two texels: red on the left half, green on the right.
TEST_F(GfxDrawLitTest, GeneratedTexCoordsFromCameraSpace) {
  struct Case {
    std::uint32_t generation;
    float xToU, zToU, uOffset;  // the transform's weights of x and z, and its translation
    bool transform;
    Rgba left, right;
  };
  constexpr Rgba kRed{255, 0, 0, 0};
  constexpr Rgba kGreen{0, 255, 0, 0};
  const Case cases[] = {
      {kGfxTexCoordCameraSpacePosition, 0.5f / (2 * kHalf), 0, 0.5f, true, kRed, kGreen},
      {kGfxTexCoordCameraSpaceNormal, 0, -0.75f, 0, true, kGreen, kGreen},
      {kGfxTexCoordCameraSpaceNormal, 0, 0.25f, 0.5f, true, kRed, kRed},
      {kGfxTexCoordCameraSpaceReflection, 0, 0.25f, 0.5f, true, kRed, kRed},
      {kGfxTexCoordSphereMap, 0, 0, 0, false, kRed, kGreen},
  };
  auto texture = MakeTexture(2, 1, {0xFFFF0000, 0xFF00FF00});
  Device().SetTexture(0, texture.get());
  Device().SetRenderState(GfxRenderState::Lighting, 0);
  Device().SetTextureStageState(0, GfxTextureStageState::ColorOp,
                                static_cast<std::uint32_t>(GfxTextureOp::SelectArg1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.generation + c.zToU);
    Device().SetTextureStageState(0, GfxTextureStageState::TexCoordIndex, c.generation);
    Device().SetTextureStageState(
        0, GfxTextureStageState::TextureTransformFlags,
        static_cast<std::uint32_t>(c.transform ? GfxTextureTransformFlags::Count2
                                               : GfxTextureTransformFlags::Disable));
    const GfxMatrix transform{
        {{c.xToU, 0, 0, 0}, {0, 0, 0, 0}, {c.zToU, 0, 0, 0}, {c.uOffset, 0.5f, 0, 1}}};
    Device().SetTransform(GfxTransformState::Texture0, transform);
    Clear(0xFF000000);
    DrawStrip(kLitFormat, FacingSquare());
    const GfxPixels pixels = Device().ReadBackBuffer();
    ExpectRgbNear(pixels, 4, kHeight / 2, c.left, 0);
    ExpectRgbNear(pixels, kWidth - 5, kHeight / 2, c.right, 0);
  }
}

// Linear fog from 1 to 3 in red over white, per vertex and per pixel.
TEST_F(GfxDrawLightingTest, LinearFogAtBeginMiddleAndEnd) {
  struct Case {
    float depth;
    Rgba want;
  };
  const Case cases[] = {
      {1, {255, 255, 255, 0}}, {2, {255, 128, 128, 0}}, {3, {255, 0, 0, 0}}, {4, {255, 0, 0, 0}}};
  SetOrthographic(1 / kHalf, 0.1f);
  Device().SetRenderState(GfxRenderState::Lighting, 0);
  Device().SetRenderState(GfxRenderState::FogEnable, 1);
  Device().SetRenderState(GfxRenderState::FogColor, 0xFFFF0000);
  Device().SetRenderState(GfxRenderState::FogStart, GfxFloatBits(1));
  Device().SetRenderState(GfxRenderState::FogEnd, GfxFloatBits(3));
  for (const GfxRenderState mode : {GfxRenderState::FogVertexMode, GfxRenderState::FogTableMode}) {
    Device().SetRenderState(mode, static_cast<std::uint32_t>(GfxFogMode::Linear));
    for (const Case& c : cases) {
      SCOPED_TRACE(static_cast<int>(mode) * 10 + c.depth);
      std::vector<ColorVertex> square;
      for (const LitVertex& v : FacingSquare(c.depth)) {
        square.push_back({v.x, v.y, v.z, 0xFFFFFFFF});
      }
      Clear(0xFF000000);
      DrawStrip(kColorFormat, square);
      ExpectRgbNear(Device().ReadBackBuffer(), kWidth / 2, kHeight / 2, c.want, 2);
    }
    Device().SetRenderState(mode, static_cast<std::uint32_t>(GfxFogMode::None));
  }
}

}  // namespace
}  // namespace Platform::DrawTest

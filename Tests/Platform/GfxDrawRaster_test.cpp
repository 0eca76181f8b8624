// Where drawing lands: screen-vertex pixel placement, culling by winding, the depth test, render
// targets sampled the right way up, vertex buffers and lines.
#include <cstring>

#include "GfxDrawFixture.h"

namespace Platform::DrawTest {
namespace {

constexpr GfxColor kBlack = 0xFF000000;
constexpr GfxColor kRed = 0xFFFF0000;
constexpr GfxColor kGreen = 0xFF00FF00;
constexpr GfxColor kBlue = 0xFF0000FF;
constexpr Rgba kRedPixel{255, 0, 0, 255};
constexpr Rgba kGreenPixel{0, 255, 0, 255};
constexpr Rgba kBluePixel{0, 0, 255, 255};
constexpr Rgba kBlackPixel{0, 0, 0, 255};

using GfxDrawRasterTest = DrawTest;

// Pixel centers lie on whole coordinates: edges half a pixel off them cover whole pixels, and
// edges through centers take the left and top pixels but not the right and bottom ones.
TEST_F(GfxDrawRasterTest, ScreenQuadCoversExactlyItsPixels) {
  struct Case {
    float left, top, right, bottom;
  };
  for (const Case& c : {Case{9.5f, 19.5f, 29.5f, 39.5f}, Case{10, 20, 30, 40}}) {
    SCOPED_TRACE(c.left);
    Clear(kBlack);
    DrawScreenRect(c.left, c.top, c.right, c.bottom, kRed);
    const GfxPixels pixels = Device().ReadBackBuffer();
    for (int y = 18; y <= 41; ++y) {
      for (int x = 8; x <= 31; ++x) {
        const bool inside = x >= 10 && x <= 29 && y >= 20 && y <= 39;
        ExpectRgbNear(pixels, x, y, inside ? kRedPixel : kBlackPixel, 0);
      }
    }
  }
}

TEST_F(GfxDrawRasterTest, ScreenQuadTakesTheWholeTargetAndItsCorners) {
  Clear(kBlack);
  DrawScreenRect(-0.5f, -0.5f, kWidth - 0.5f, kHeight - 0.5f, kGreen);
  const GfxPixels pixels = Device().ReadBackBuffer();
  for (const auto& [x, y] :
       {std::pair{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}}) {
    ExpectRgbNear(pixels, x, y, kGreenPixel, 0);
  }
}

// With every transform the identity, a triangle of clip coordinates; `clockwise` as seen on
// screen, where y grows upwards in clip space.
std::vector<ColorVertex> Triangle(bool clockwise, GfxColor color) {
  if (clockwise)
    return {{-0.5f, -0.5f, 0.5f, color}, {0, 0.5f, 0.5f, color}, {0.5f, -0.5f, 0.5f, color}};
  return {{-0.5f, -0.5f, 0.5f, color}, {0.5f, -0.5f, 0.5f, color}, {0, 0.5f, 0.5f, color}};
}

TEST_F(GfxDrawRasterTest, CullModesRemoveTheirWinding) {
  struct Case {
    GfxCull cull;
    bool clockwise;
    bool drawn;
  };
  const Case cases[] = {
      {GfxCull::CounterClockwise, true, true},
      {GfxCull::CounterClockwise, false, false},
      {GfxCull::Clockwise, true, false},
      {GfxCull::Clockwise, false, true},
      {GfxCull::None, true, true},
      {GfxCull::None, false, true},
  };
  Device().SetRenderState(GfxRenderState::Lighting, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.cull) * 10 + c.clockwise);
    Clear(kBlack);
    Device().SetRenderState(GfxRenderState::CullMode, static_cast<std::uint32_t>(c.cull));
    const auto triangle = Triangle(c.clockwise, kRed);
    Device().SetFVF(kColorFormat);
    ASSERT_EQ(Device().DrawPrimitiveUP(GfxPrimitiveType::TriangleList, 1, triangle.data(),
                                       sizeof(ColorVertex)),
              GfxResult::Ok);
    ExpectRgbNear(Device().ReadBackBuffer(), kWidth / 2, kHeight / 2,
                  c.drawn ? kRedPixel : kBlackPixel, 0);
  }
}

// Clip y up is screen up: the apex of the triangle is in the upper half of the target.
TEST_F(GfxDrawRasterTest, ClipSpaceUpIsTheTopOfTheTarget) {
  Device().SetRenderState(GfxRenderState::Lighting, 0);
  Device().SetRenderState(GfxRenderState::CullMode, static_cast<std::uint32_t>(GfxCull::None));
  Clear(kBlack);
  const auto triangle = Triangle(true, kRed);
  Device().SetFVF(kColorFormat);
  Device().DrawPrimitiveUP(GfxPrimitiveType::TriangleList, 1, triangle.data(), sizeof(ColorVertex));
  const GfxPixels pixels = Device().ReadBackBuffer();
  ExpectRgbNear(pixels, kWidth / 2, kHeight / 4 + 2, kRedPixel, 0);
  ExpectRgbNear(pixels, kWidth / 2, kHeight * 3 / 4 + 2, kBlackPixel, 0);
}

TEST_F(GfxDrawRasterTest, SameQuadTwicePassesTheDefaultDepthTest) {
  struct Case {
    GfxCompare func;
    Rgba expected;
  };
  for (const Case& c :
       {Case{GfxCompare::LessEqual, kGreenPixel}, Case{GfxCompare::Less, kRedPixel}}) {
    SCOPED_TRACE(static_cast<int>(c.func));
    if (c.func != GfxCompare::LessEqual) {
      Device().SetRenderState(GfxRenderState::ZFunc, static_cast<std::uint32_t>(c.func));
    }
    Clear(kBlack);
    DrawScreenRect(0, 0, kWidth, kHeight, kRed, 0.25f);
    DrawScreenRect(0, 0, kWidth, kHeight, kGreen, 0.25f);
    ExpectRgbNear(Device().ReadBackBuffer(), 5, 5, c.expected, 0);
  }
}

TEST_F(GfxDrawRasterTest, NearerScreenQuadHidesFartherOne) {
  Clear(kBlack);
  DrawScreenRect(0, 0, kWidth, kHeight, kRed, 0.2f);
  DrawScreenRect(0, 0, kWidth, kHeight, kGreen, 0.6f);
  ExpectRgbNear(Device().ReadBackBuffer(), 5, 5, kRedPixel, 0);
}

// A marker drawn into the top-left corner of a render target shows top-left when the target
// is drawn over the whole back buffer.
TEST_F(GfxDrawRasterTest, RenderTargetMarkerStaysTopLeftWhenSampled) {
  GfxResult result = GfxResult::Ok;
  auto target = Device().CreateRenderTargetTexture(16, 16, GfxFormat::A8R8G8B8, result);
  ASSERT_EQ(result, GfxResult::Ok);
  ASSERT_EQ(Device().SetRenderTarget(target.get()), GfxResult::Ok);
  Clear(kBlue);
  DrawScreenRect(0, 0, 4, 4, kRed);
  ASSERT_EQ(Device().SetRenderTarget(nullptr), GfxResult::Ok);
  Clear(kBlack);
  Device().SetTexture(0, target.get());
  DrawScreenRect(0, 0, kWidth, kHeight, 0xFFFFFFFF);
  Device().SetTexture(0, nullptr);
  const GfxPixels pixels = Device().ReadBackBuffer();
  ExpectRgbNear(pixels, 0, 0, kRedPixel, 0);
  ExpectRgbNear(pixels, 15, 11, kRedPixel, 0);  // texel (3, 3)
  ExpectRgbNear(pixels, kWidth - 1, 0, kBluePixel, 0);
  ExpectRgbNear(pixels, 0, kHeight - 1, kBluePixel, 0);
  ExpectRgbNear(pixels, 17, 13, kBluePixel, 0);  // texel (4, 4)
}

// Texel rows run top-down: the first row of a texture appears at the top of a screen quad.
TEST_F(GfxDrawRasterTest, TextureRowZeroIsTheTop) {
  auto texture = MakeTexture(2, 2, {kRed, kGreen, kBlue, 0xFFFFFFFF});
  Device().SetTexture(0, texture.get());
  Clear(kBlack);
  DrawScreenRect(0, 0, kWidth, kHeight, 0xFFFFFFFF);
  const GfxPixels pixels = Device().ReadBackBuffer();
  ExpectRgbNear(pixels, 2, 2, kRedPixel, 0);
  ExpectRgbNear(pixels, kWidth - 3, 2, kGreenPixel, 0);
  ExpectRgbNear(pixels, 2, kHeight - 3, kBluePixel, 0);
  Device().SetTexture(0, nullptr);
}

// Vertices from a vertex buffer filled through discard and no-overwrite locks, drawn from a
// start vertex; then a line list.
TEST_F(GfxDrawRasterTest, DrawsFromVertexBufferAtStartVertex) {
  GfxResult result = GfxResult::Ok;
  const std::uint32_t bytes = 8 * sizeof(ScreenVertex);
  auto buffer = Device().CreateVertexBuffer(bytes, kGfxUsageDynamic | kGfxUsageWriteOnly,
                                            kScreenFormat, GfxPool::Default, result);
  ASSERT_EQ(result, GfxResult::Ok);
  const auto first = ScreenRect(0, 0, 8, 8, kRed);
  const auto second = ScreenRect(32, 24, 48, 40, kGreen);
  void* data = nullptr;
  ASSERT_EQ(buffer->Lock(0, 4 * sizeof(ScreenVertex), &data, kGfxLockDiscard), GfxResult::Ok);
  std::memcpy(data, first.data(), 4 * sizeof(ScreenVertex));
  buffer->Unlock();
  ASSERT_EQ(
      buffer->Lock(4 * sizeof(ScreenVertex), 4 * sizeof(ScreenVertex), &data, kGfxLockNoOverwrite),
      GfxResult::Ok);
  std::memcpy(data, second.data(), 4 * sizeof(ScreenVertex));
  buffer->Unlock();

  Clear(kBlack);
  Device().SetFVF(kScreenFormat);
  Device().SetStreamSource(0, buffer.get(), 0, sizeof(ScreenVertex));
  ASSERT_EQ(Device().DrawPrimitive(GfxPrimitiveType::TriangleStrip, 4, 2), GfxResult::Ok);
  EXPECT_EQ(Device().DrawPrimitive(GfxPrimitiveType::TriangleStrip, 6, 2),
            GfxResult::InvalidCall);  // would read past the end
  const GfxPixels pixels = Device().ReadBackBuffer();
  ExpectRgbNear(pixels, 40, 30, kGreenPixel, 0);
  ExpectRgbNear(pixels, 3, 3, kBlackPixel, 0);

  const std::vector<ScreenVertex> line = {{0, 10, 0.5f, 1, kBlue, 0, 0},
                                          {kWidth, 10, 0.5f, 1, kBlue, 0, 0}};
  ASSERT_EQ(
      Device().DrawPrimitiveUP(GfxPrimitiveType::LineList, 1, line.data(), sizeof(ScreenVertex)),
      GfxResult::Ok);
  EXPECT_EQ(Device().StreamSource(), nullptr);
  ExpectRgbNear(Device().ReadBackBuffer(), 20, 10, kBluePixel, 0);
}

TEST_F(GfxDrawRasterTest, RefusesFormatsWithoutPositionAndShortStrides) {
  const std::vector<ScreenVertex> quad = ScreenRect(0, 0, 4, 4, kRed);
  Device().SetFVF(kGfxFvfDiffuse);
  EXPECT_EQ(Device().DrawPrimitiveUP(GfxPrimitiveType::TriangleStrip, 2, quad.data(),
                                     sizeof(ScreenVertex)),
            GfxResult::InvalidCall);
  Device().SetFVF(kScreenFormat);
  EXPECT_EQ(Device().DrawPrimitiveUP(GfxPrimitiveType::TriangleStrip, 2, quad.data(), 12),
            GfxResult::InvalidCall);
  EXPECT_EQ(Device().DrawPrimitive(GfxPrimitiveType::TriangleStrip, 0, 2),
            GfxResult::InvalidCall);  // no stream source
}

}  // namespace
}  // namespace Platform::DrawTest

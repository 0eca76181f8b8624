// Device textures on the headless driver: texel formats and their upload, level chains, render
// targets with their depth, back-buffer copies, cube faces, sampler states, loading from image
// bytes and saving PNG files.
#include "Platform/Gfx/GfxTexture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "Platform/App/Application.h"
#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxGl.h"
#include "Platform/Gfx/GfxSystem.h"
#include "Platform/Gfx/GfxTextureGl.h"
#include "Platform/Gfx/GfxTextureLoad.h"
#include "Platform/Gfx/ImagePng.h"
#include "Support/GfxWindowFixture.h"
#include "Support/TestEnvironment.h"

namespace Platform {
namespace {

// Checks device textures by comparing what the texture objects report with what GL holds. Tests
// write texels through a lock or WriteLevel, call GlName, which uploads pending changes, and then
// read GL's copy by name with GlTexels. Render targets and the back buffer are painted with clears
// inside a small viewport and read back, so a red marker in the top-left corner shows whether rows
// are the right way up. The fixture makes a new device with a depth buffer for each test, and its
// back buffer has the size below.
constexpr std::uint32_t kWidth = 64;
constexpr std::uint32_t kHeight = 48;
constexpr GfxColor kRed = 0xFFFF0000;
constexpr GfxColor kBlue = 0xFF0000FF;

// Channels are compared one by one, so the tolerance applies to each of them and a small
// difference in alpha does not count as a huge one in the packed word. A mismatch is reported
// once, with both colors in hex.
void ExpectColorNear(GfxColor got, GfxColor want, int tolerance, const std::string& where) {
  const auto near = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
  EXPECT_TRUE(near(GfxAlphaOf(got), GfxAlphaOf(want)) && near(GfxRedOf(got), GfxRedOf(want)) &&
              near(GfxGreenOf(got), GfxGreenOf(want)) && near(GfxBlueOf(got), GfxBlueOf(want)))
      << where << ": got " << std::hex << got << ", want " << want;
}

// What GL holds in a level of a texture (or cube face), RGBA, rows as stored. The unit's binding
// is put back, as the device's shadow of it expects.
GfxPixels GlTexels(GLenum bindTarget, GLenum imageTarget, std::uint32_t name, std::uint32_t width,
                   std::uint32_t height, std::uint32_t level = 0) {
  // Width and height must be the real size of the level. glGetTexImage writes the whole level and
  // is not told how large the buffer is, so a smaller size here would let it write past the end.
  GfxPixels pixels = MakeBlankImage(static_cast<int>(width), static_cast<int>(height));
  GfxGlTextureBindingGuard guard(bindTarget);
  glBindTexture(bindTarget, name);
  // Rows must follow each other without padding, as in the image. With an alignment of 8, a row of
  // odd width, such as 1 texel or 4 bytes, would be padded.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(imageTarget, static_cast<GLint>(level), GL_RGBA, GL_UNSIGNED_BYTE,
                pixels.rgba.data());
  return pixels;
}

// Channels depend on the position in different ways, so a shifted, flipped or transposed copy does
// not match. Texel (3, 1), for example, gets alpha 252, red 12, green 5 and blue 3.
GfxPixels PatternImage(int width, int height) {
  GfxPixels pixels = MakeBlankImage(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      SetImageTexel(pixels, x, y, GfxPackColor(255 - x, x * 4, y * 5, (x * y) & 0xFF));
    }
  }
  return pixels;
}

class GfxTextureTest : public ZindarTest::GfxWindowTest {
 protected:
  void SetUp() override {
    GfxWindowTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so this check stops a
    // device from being made after a failed setup.
    if (HasFatalFailure()) return;
    CreateDevice(DepthStencilParameters());
    ASSERT_NE(device_, nullptr);
  }

  // Asking for 0 levels gives the full chain down to 1 x 1. A refusal is recorded as a failure but
  // the null pointer is still returned, so a caller that goes on needs its own check.
  std::unique_ptr<GfxTexture> MakeTexture(std::uint32_t width, std::uint32_t height,
                                          std::uint32_t levels,
                                          GfxFormat format = GfxFormat::A8R8G8B8) {
    GfxResult result = GfxResult::Ok;
    auto texture =
        device_->CreateTexture(width, height, levels, 0, format, GfxPool::Managed, result);
    EXPECT_EQ(result, GfxResult::Ok);
    return texture;
  }
  std::unique_ptr<GfxRenderTargetTexture> MakeTarget(std::uint32_t width, std::uint32_t height,
                                                     GfxFormat format = GfxFormat::A8R8G8B8) {
    GfxResult result = GfxResult::Ok;
    auto target = device_->CreateRenderTargetTexture(width, height, format, result);
    EXPECT_EQ(result, GfxResult::Ok);
    return target;
  }
  // The back buffer in blue with a red square of `marker` texels in its top-left corner.
  void PaintBackBufferWithMarker(std::uint32_t marker) {
    device_->Clear(kGfxClearTarget, kBlue, 1, 0);
    // Clear is confined to the viewport, which turns the second clear into a square. The full
    // viewport is put back afterwards so that later clears and draws cover the whole buffer.
    ASSERT_EQ(device_->SetViewport({0, 0, marker, marker, 0, 1}), GfxResult::Ok);
    device_->Clear(kGfxClearTarget, kRed, 1, 0);
    device_->SetViewport({0, 0, kWidth, kHeight, 0, 1});
  }
};

// Each format's byte layout is Direct3D's: the packed word stored little-endian.
TEST(GfxTexelFormatTest, TexelsUseTheFormatsByteLayout) {
  struct Case {
    GfxFormat format;
    GfxColor written;
    std::vector<std::uint8_t> bytes;
    GfxColor readBack;
  };
  // In A4R4G4B4, 0x80FF4020 keeps the nibbles 8, F, 4 and 2, the word 0x8F42, stored as 42 8F.
  // Reading doubles each nibble, which gives 0x88FF4422. X8R8G8B8 stores FF in its unused byte
  // even when the color's alpha is 0, and formats without alpha read back opaque.
  const Case cases[] = {
      {GfxFormat::A8R8G8B8, 0x80FF4020, {0x20, 0x40, 0xFF, 0x80}, 0x80FF4020},
      {GfxFormat::X8R8G8B8, 0x00FF4020, {0x20, 0x40, 0xFF, 0xFF}, 0xFFFF4020},
      {GfxFormat::R8G8B8, 0x80FF4020, {0x20, 0x40, 0xFF}, 0xFFFF4020},
      {GfxFormat::R5G6B5, 0xFFFF0000, {0x00, 0xF8}, 0xFFFF0000},
      {GfxFormat::R5G6B5, 0xFF00FF00, {0xE0, 0x07}, 0xFF00FF00},
      {GfxFormat::R5G6B5, 0xFF0000FF, {0x1F, 0x00}, 0xFF0000FF},
      {GfxFormat::A4R4G4B4, 0x80FF4020, {0x42, 0x8F}, 0x88FF4422},
      {GfxFormat::A8B8G8R8, 0x80FF4020, {0xFF, 0x40, 0x20, 0x80}, 0x80FF4020},
  };
  for (const Case& c : cases) {
    const auto size = GfxTexelBytes(c.format);
    ASSERT_EQ(size, c.bytes.size());
    std::vector<std::uint8_t> texel(size);
    GfxWriteTexel(c.format, c.written, texel.data());
    EXPECT_EQ(texel, c.bytes) << "format " << static_cast<int>(c.format);
    EXPECT_EQ(GfxReadTexel(c.format, texel.data()), c.readBack)
        << "format " << static_cast<int>(c.format);
  }
  EXPECT_FALSE(GfxIsTextureFormat(GfxFormat::D24S8));
}

TEST_F(GfxTextureTest, EachFormatRoundTripsThroughLockAndUpload) {
  const GfxColor colors[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF,
                             0x00102030, 0xFF808080, 0xC0406080, 0xFF000000};
  struct Case {
    GfxFormat format;
    bool alpha;
    int tolerance;  // half a step of the narrowest channel
  };
  // Five bits step by 255 / 31, about 8, and four bits by 17, which leads to the tolerances 4 and
  // 9. The formats with 8 bits per channel must be exact.
  for (const auto [format, alpha, tolerance] :
       {Case{GfxFormat::A8R8G8B8, true, 0}, Case{GfxFormat::X8R8G8B8, false, 0},
        Case{GfxFormat::R8G8B8, false, 0}, Case{GfxFormat::R5G6B5, false, 4},
        Case{GfxFormat::A4R4G4B4, true, 9}, Case{GfxFormat::A8B8G8R8, true, 0}}) {
    SCOPED_TRACE(static_cast<int>(format));
    auto texture = MakeTexture(4, 2, 1, format);
    GfxLockedRect locked;
    ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), GfxResult::Ok);
    // Rows are tight, without padding: four R8G8B8 texels take 12 bytes.
    ASSERT_EQ(locked.pitch, static_cast<std::int32_t>(4 * GfxTexelBytes(format)));
    for (int i = 0; i < 8; ++i) {
      auto* row = static_cast<std::uint8_t*>(locked.bits) + (i / 4) * locked.pitch;
      GfxWriteTexel(format, colors[i], row + (i % 4) * GfxTexelBytes(format));
    }
    ASSERT_EQ(texture->UnlockRect(0), GfxResult::Ok);
    const GfxPixels cpu = texture->ReadLevel(0);
    // GlName is evaluated before GlTexels runs, so the upload is done by the time GL is read.
    const GfxPixels gl = GlTexels(GL_TEXTURE_2D, GL_TEXTURE_2D, texture->GlName(), 4, 2);
    for (int i = 0; i < 8; ++i) {
      const GfxColor stored = ImageTexel(cpu, i % 4, i / 4);
      // A format without alpha drops the written one and reads back as opaque, so the expected
      // color gets full alpha first.
      ExpectColorNear(stored, alpha ? colors[i] : colors[i] | 0xFF000000, tolerance, "CPU copy");
      // No tolerance here: precision may be lost when a texel is packed, but GL must expand the
      // stored bits to the same values as the CPU side does.
      ExpectColorNear(ImageTexel(gl, i % 4, i / 4), stored, 0, "GL texel " + std::to_string(i));
    }
  }
}

TEST_F(GfxTextureTest, ChangesReachGlOnlyWhenTheTextureIsNextUsed) {
  auto texture = MakeTexture(2, 2, 1);
  GfxPixels first = MakeBlankImage(2, 2);
  SetImageTexel(first, 0, 0, kRed);
  ASSERT_EQ(texture->WriteLevel(0, first), GfxResult::Ok);
  // The name is kept because asking for it again would upload pending changes. Reading GL through
  // this saved name shows what it held before the next use.
  const std::uint32_t name = texture->GlName();
  EXPECT_EQ(ImageTexel(GlTexels(GL_TEXTURE_2D, GL_TEXTURE_2D, name, 2, 2), 0, 0), kRed);

  GfxLockedRect locked;
  // Right and bottom are exclusive, so this rectangle is the single texel (1, 1), and the locked
  // bits start at that texel.
  const GfxRect corner{1, 1, 2, 2};
  ASSERT_EQ(texture->LockRect(0, locked, &corner, 0), GfxResult::Ok);
  GfxWriteTexel(GfxFormat::A8R8G8B8, kBlue, static_cast<std::uint8_t*>(locked.bits));
  ASSERT_EQ(texture->UnlockRect(0), GfxResult::Ok);
  EXPECT_EQ(ImageTexel(GlTexels(GL_TEXTURE_2D, GL_TEXTURE_2D, name, 2, 2), 1, 1), 0u)
      << "uploaded before use";
  const GfxPixels used = GlTexels(GL_TEXTURE_2D, GL_TEXTURE_2D, texture->GlName(), 2, 2);
  EXPECT_EQ(ImageTexel(used, 1, 1), kBlue);
  // Updating the corner must not disturb the texel uploaded earlier.
  EXPECT_EQ(ImageTexel(used, 0, 0), kRed);

  // A read-only lock leaves GL's copy alone.
  ASSERT_EQ(texture->LockRect(0, locked, nullptr, kGfxLockReadOnly), GfxResult::Ok);
  // Zeroes all 2 x 2 texels of 4 bytes. Had the read-only unlock marked the level as changed, the
  // next GlName would upload the zeroes and the red texel would be gone.
  std::memset(locked.bits, 0, 16);
  texture->UnlockRect(0);
  EXPECT_EQ(ImageTexel(GlTexels(GL_TEXTURE_2D, GL_TEXTURE_2D, texture->GlName(), 2, 2), 0, 0),
            kRed);
}

// A texture is opaque once every uploaded texel has full alpha, wherever in the level the one
// short of it lies; a writer that vouches for full alpha is believed for that write only.
TEST_F(GfxTextureTest, OpacityLooksAtEveryTexelUnlessTheWriterVouchesForIt) {
  struct Case {
    GfxFormat format;
    GfxColor shortTexel;  // as written; opaque when the format has no alpha
    bool opaque;
  };
  // Four bits of alpha cannot tell 0xFE from full, so the A4R4G4B4 case uses 0xEF, which is stored
  // as 0xE. Formats without alpha count as opaque even when the written color has alpha 0.
  const Case cases[] = {
      {GfxFormat::A8R8G8B8, 0xFEFFFFFF, false}, {GfxFormat::A8B8G8R8, 0xFEFFFFFF, false},
      {GfxFormat::A4R4G4B4, 0xEFFFFFFF, false}, {GfxFormat::A4R4G4B4, 0xFF000000, true},
      {GfxFormat::X8R8G8B8, 0x00000000, true},  {GfxFormat::R5G6B5, 0x00000000, true},
  };
  // 33 x 33 texels: more than one block of the scan, and not a whole number of them.
  constexpr std::uint32_t kEdge = 33;
  for (const Case& c : cases) {
    // The odd texel comes first, in the middle and last: positions 0, 544 and 1088 of 1089. A scan
    // that stops early or skips the remainder after its last full block would miss one of them.
    for (const std::uint32_t at : {0u, kEdge * kEdge / 2, kEdge * kEdge - 1}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(c.format)) + " at " + std::to_string(at));
      auto texture = MakeTexture(kEdge, kEdge, 1, c.format);
      const std::uint32_t texelBytes = GfxTexelBytes(c.format);
      const auto write = [&](GfxLevelAlpha alpha) {
        GfxLockedRect locked;
        ASSERT_EQ(texture->LockRect(0, locked, nullptr, 0), GfxResult::Ok);
        for (std::uint32_t i = 0; i < kEdge * kEdge; ++i) {
          auto* row = static_cast<std::uint8_t*>(locked.bits) + (i / kEdge) * locked.pitch;
          GfxWriteTexel(c.format, i == at ? c.shortTexel : 0xFF336699,
                        row + (i % kEdge) * texelBytes);
        }
        ASSERT_EQ(texture->UnlockRect(0, alpha), GfxResult::Ok);
        // Opacity follows the uploaded texels, so the upload is forced here before the caller asks
        // for it.
        texture->GlName();
      };
      write(GfxLevelAlpha::Unknown);
      EXPECT_EQ(texture->Opaque(), c.opaque);
      // The claim is deliberately untrue in the cases with a short texel, which shows that the
      // writer's word replaces the scan. The plain write after it must bring the scan's own answer
      // back.
      write(GfxLevelAlpha::AllOpaque);
      EXPECT_TRUE(texture->Opaque()) << "the writer's word";
      write(GfxLevelAlpha::Unknown);
      EXPECT_EQ(texture->Opaque(), c.opaque) << "the word held for one write only";
    }
  }
}

// Level 0 is 8 texels wide, so a right edge of 9 lies outside, and with two levels the index 2 is
// past the end. Refused locks leave nothing locked, so the unlock after them is refused too. A
// refused second lock must not end the first one, which still unlocks normally.
TEST_F(GfxTextureTest, LocksRefuseSecondLocksAndRectanglesOutside) {
  auto texture = MakeTexture(8, 4, 2);
  GfxLockedRect locked;
  const GfxRect outside{4, 0, 9, 4};
  EXPECT_EQ(texture->LockRect(0, locked, &outside, 0), GfxResult::InvalidCall);
  EXPECT_EQ(texture->LockRect(2, locked, nullptr, 0), GfxResult::InvalidCall);
  EXPECT_EQ(texture->UnlockRect(0), GfxResult::InvalidCall);
  ASSERT_EQ(texture->LockRect(1, locked, nullptr, 0), GfxResult::Ok);
  // Level 1 of an 8 x 4 texture is 4 x 2, so its rows take 16 bytes.
  EXPECT_EQ(locked.pitch, 4 * 4);
  GfxLockedRect again;
  EXPECT_EQ(texture->LockRect(1, again, nullptr, 0), GfxResult::InvalidCall);
  EXPECT_EQ(texture->UnlockRect(1), GfxResult::Ok);
}

TEST_F(GfxTextureTest, LevelCountsAndSizesFollowTheChain) {
  struct Case {
    std::uint32_t width, height, asked, levels;
  };
  // The longer side decides the full chain: 100 halves to 50, 25, 12, 6, 3 and 1, which makes 7
  // levels. The shorter side stays at 1 once it gets there, as in 256 x 64, whose level 7 is 2 x
  // 1.
  for (const Case& c :
       {Case{256, 64, 0, 9}, Case{100, 60, 0, 7}, Case{8, 8, 3, 3}, Case{1, 1, 0, 1}}) {
    auto texture = MakeTexture(c.width, c.height, c.asked);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->LevelCount(), c.levels);
    for (std::uint32_t level = 0; level < c.levels; ++level) {
      const GfxSurfaceDesc desc = texture->LevelDesc(level);
      EXPECT_EQ(desc.width, std::max(1u, c.width >> level));
      EXPECT_EQ(desc.height, std::max(1u, c.height >> level));
      EXPECT_EQ(texture->ReadLevel(level).width, static_cast<int>(desc.width));
    }
    // An index past the chain yields an empty description instead of the last level's.
    EXPECT_EQ(texture->LevelDesc(c.levels).width, 0u);
  }
}

TEST_F(GfxTextureTest, CreationRefusesWhatCannotBeMade) {
  GfxResult result = GfxResult::Ok;
  struct Case {
    std::uint32_t width, height, levels, usage;
    GfxFormat format;
  };
  // In order: 8 x 8 has just 4 levels, so 5 is too many; a zero width; a depth format; the render
  // target usage, which has its own creation call; and a width of 1048576 texels, beyond what the
  // device accepts.
  for (const Case& c : {Case{8, 8, 5, 0, GfxFormat::A8R8G8B8},
                        Case{0, 8, 1, 0, GfxFormat::A8R8G8B8}, Case{8, 8, 1, 0, GfxFormat::D24S8},
                        Case{8, 8, 1, kGfxUsageRenderTarget, GfxFormat::A8R8G8B8},
                        Case{1u << 20, 8, 1, 0, GfxFormat::A8R8G8B8}}) {
    EXPECT_EQ(device_->CreateTexture(c.width, c.height, c.levels, c.usage, c.format,
                                     GfxPool::Managed, result),
              nullptr);
    EXPECT_EQ(result, GfxResult::InvalidCall);
  }
  EXPECT_EQ(device_->CreateRenderTargetTexture(0, 4, GfxFormat::A8R8G8B8, result), nullptr);
}

TEST_F(GfxTextureTest, RenderTargetsClearAndReadBackTopDownWithTheirOwnDepth) {
  device_->Clear(kGfxClearTarget, kBlue, 1, 0);
  auto small = MakeTarget(32, 16);
  auto same = MakeTarget(kWidth, kHeight);
  ASSERT_EQ(device_->SetRenderTarget(small.get()), GfxResult::Ok);
  EXPECT_EQ(device_->GetRenderTarget(), small.get());
  // Setting a target also resets the viewport to cover it, here 32 x 16, and putting the back
  // buffer back does the same with its own size.
  EXPECT_EQ(device_->GetViewport(), (GfxViewport{0, 0, 32, 16, 0, 1}));
  EXPECT_EQ(device_->TargetWidth(), 32u);
  EXPECT_TRUE(small->HasOwnDepthStencil());
  ASSERT_EQ(device_->Clear(kGfxClearTarget | kGfxClearZBuffer, 0xFF00FF00, 0.25f, 0),
            GfxResult::Ok);
  ASSERT_EQ(device_->SetViewport({0, 0, 4, 4, 0, 1}), GfxResult::Ok);
  device_->Clear(kGfxClearTarget, kRed, 1, 0);

  GLfloat depth = 0;
  // Reads the depth of the framebuffer that SetRenderTarget left bound. The depth clear covered
  // the whole target and the marker's clear touched color alone, so it does not matter from which
  // end row 15 is counted.
  glReadPixels(31, 15, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  EXPECT_NEAR(depth, 0.25f, 1e-3);
  const GfxPixels pixels = small->ReadBack();
  ASSERT_EQ(pixels.width, 32);
  ExpectColorNear(ImageTexel(pixels, 0, 0), kRed, 0, "top-left marker");
  // The marker covers columns and rows 0 to 3, so (3, 3) is its last texel and (4, 0) the first
  // one beside it.
  ExpectColorNear(ImageTexel(pixels, 3, 3), kRed, 0, "marker edge");
  ExpectColorNear(ImageTexel(pixels, 31, 15), 0xFF00FF00, 0, "bottom-right");
  ExpectColorNear(ImageTexel(pixels, 4, 0), 0xFF00FF00, 0, "beside the marker");

  ASSERT_EQ(device_->SetRenderTarget(same.get()), GfxResult::Ok);
  // A target of the back buffer's size shares the back buffer's depth; the smaller one above
  // needed its own.
  EXPECT_FALSE(same->HasOwnDepthStencil());
  ASSERT_EQ(device_->SetRenderTarget(nullptr), GfxResult::Ok);
  EXPECT_EQ(device_->GetViewport(), (GfxViewport{0, 0, kWidth, kHeight, 0, 1}));
  // The blue from the start must still be there, since the clears in between were meant for the
  // small target.
  ExpectColorNear(ImageTexel(device_->ReadBackBuffer(), 0, 0), kBlue, 0, "back buffer");
}

TEST_F(GfxTextureTest, TargetsOfTheBackBuffersSizeUseItsDepthAgainAfterAReset) {
  // The target has to exist before the reset, because the test is about it picking up the back
  // buffer's depth afterwards. A depth attachment that did not fit could show up as a wrong depth
  // value or as an incomplete framebuffer.
  auto target = MakeTarget(kWidth, kHeight);
  GfxPresentParameters parameters = device_->PresentParameters();
  ASSERT_EQ(device_->Reset(parameters), GfxResult::Ok);
  ASSERT_EQ(device_->SetRenderTarget(target.get()), GfxResult::Ok);
  ASSERT_EQ(device_->Clear(kGfxClearZBuffer, 0, 0.5f, 0), GfxResult::Ok);
  GLfloat depth = 0;
  glReadPixels(10, 10, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
  EXPECT_NEAR(depth, 0.5f, 1e-3);
  EXPECT_EQ(glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER),
            static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
}

TEST_F(GfxTextureTest, TargetsWithoutAlphaReadBackOpaque) {
  auto target = MakeTarget(4, 4, GfxFormat::X8R8G8B8);
  device_->SetRenderTarget(target.get());
  // The clear color has alpha 0x10, but a format without alpha must report 0xFF while keeping the
  // other channels.
  device_->Clear(kGfxClearTarget, 0x10203040, 1, 0);
  ExpectColorNear(ImageTexel(target->ReadBack(), 2, 2), 0xFF203040, 0, "opaque");
}

TEST_F(GfxTextureTest, BackBufferCopiesKeepTheTopLineOnTop) {
  PaintBackBufferWithMarker(8);
  auto full = MakeTarget(kWidth, kHeight);
  auto half = MakeTarget(kWidth / 2, kHeight / 2);
  ASSERT_EQ(device_->StretchBackBuffer(nullptr, *full, nullptr, GfxTextureFilter::None),
            GfxResult::Ok);
  // Halving the size shrinks the marker from 8 texels to 4. Point filtering keeps its edge sharp,
  // so (3, 3) is pure red and (4, 4) pure blue.
  ASSERT_EQ(device_->StretchBackBuffer(nullptr, *half, nullptr, GfxTextureFilter::Point),
            GfxResult::Ok);
  const GfxPixels fullPixels = full->ReadBack();
  ExpectColorNear(ImageTexel(fullPixels, 7, 7), kRed, 0, "full marker");
  ExpectColorNear(ImageTexel(fullPixels, 8, 0), kBlue, 0, "full beside");
  ExpectColorNear(ImageTexel(fullPixels, 63, 47), kBlue, 0, "full bottom-right");
  const GfxPixels halfPixels = half->ReadBack();
  ExpectColorNear(ImageTexel(halfPixels, 3, 3), kRed, 0, "half marker");
  ExpectColorNear(ImageTexel(halfPixels, 4, 4), kBlue, 0, "half beside");

  // One column wider than the back buffer, which must be refused rather than clipped.
  const GfxRect badSource{0, 0, kWidth + 1, kHeight};
  EXPECT_EQ(device_->StretchBackBuffer(&badSource, *full, nullptr, GfxTextureFilter::None),
            GfxResult::InvalidCall);

  auto texture = MakeTexture(kWidth, kHeight, 1);
  ASSERT_EQ(device_->CopyBackBufferToTexture(*texture), GfxResult::Ok);
  const GfxPixels copy = texture->ReadLevel(0);
  ExpectColorNear(ImageTexel(copy, 0, 0), kRed, 0, "texture marker");
  ExpectColorNear(ImageTexel(copy, 0, 8), kBlue, 0, "texture below the marker");
  // The copy is uploaded on use and keeps rows top-down in GL too.
  const GfxPixels gl = GlTexels(GL_TEXTURE_2D, GL_TEXTURE_2D, texture->GlName(), kWidth, kHeight);
  ExpectColorNear(ImageTexel(gl, 7, 7), kRed, 0, "GL marker");
  // If the rows were stored bottom-up, the marker would fill rows 40 to 47 and this texel would be
  // red.
  ExpectColorNear(ImageTexel(gl, 7, 40), kBlue, 0, "GL bottom");
}

TEST_F(GfxTextureTest, CubeFacesHoldTheirOwnTexels) {
  GfxResult result = GfxResult::Ok;
  auto cube = device_->CreateCubeTexture(8, 1, 0, GfxFormat::A8R8G8B8, GfxPool::Managed, result);
  ASSERT_NE(cube, nullptr);
  EXPECT_EQ(cube->GlTarget(), static_cast<std::uint32_t>(GL_TEXTURE_CUBE_MAP));
  for (std::uint32_t face = 0; face < kGfxCubeFaces; ++face) {
    GfxPixels pixels = MakeBlankImage(8, 8);
    // The blue channel carries the face number times 40, from 0 to 200, so two faces that were
    // swapped do not compare equal.
    for (int i = 0; i < 64; ++i) SetImageTexel(pixels, i % 8, i / 8, 0xFF000000 | (face * 40));
    SetImageTexel(pixels, 0, 0, kRed);
    ASSERT_EQ(cube->WriteLevel(static_cast<GfxCubeFace>(face), 0, pixels), GfxResult::Ok);
  }
  const GfxPixels small = PatternImage(4, 2);
  // A 4 x 2 image copied into an 8 x 8 face replaces the face as a whole: texels outside the image
  // become transparent black instead of keeping the earlier fill.
  ASSERT_EQ(CopyIntoCubeFace(*cube, GfxCubeFace::NegativeZ, small), GfxResult::Ok);
  const std::uint32_t name = cube->GlName();
  for (std::uint32_t face = 0; face < kGfxCubeFaces; ++face) {
    // GL numbers its face targets consecutively from positive X, so adding the face index selects
    // the image to read.
    const GfxPixels gl =
        GlTexels(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, name, 8, 8);
    if (face == static_cast<std::uint32_t>(GfxCubeFace::NegativeZ)) {
      EXPECT_EQ(ImageTexel(gl, 3, 1), ImageTexel(small, 3, 1));
      EXPECT_EQ(ImageTexel(gl, 4, 0), 0u) << "outside the copied texels";
      EXPECT_EQ(ImageTexel(gl, 0, 7), 0u);
    } else {
      EXPECT_EQ(ImageTexel(gl, 0, 0), kRed) << "face " << face;
      EXPECT_EQ(ImageTexel(gl, 5, 5), 0xFF000000 | (face * 40)) << "face " << face;
    }
  }
  GfxLockedRect locked;
  // Valid faces are 0 to 5, so 6 is the first one out of range.
  EXPECT_EQ(cube->LockRect(static_cast<GfxCubeFace>(6), 0, locked, nullptr, 0),
            GfxResult::InvalidCall);
}

TEST_F(GfxTextureTest, StagesBindTexturesWithTheirSamplerStates) {
  auto texture = MakeTexture(8, 8, 0);
  device_->SetTexture(1, texture.get());
  // Stage 0 has no texture, and BindStageTexture reports that by returning false.
  EXPECT_FALSE(device_->BindStageTexture(0));
  struct Case {
    GfxTextureFilter minFilter, mipFilter;
    GfxTextureAddress address;
    GLint glMin, glWrap;
  };
  // GL puts the filter within a level and the one between levels into a single value. Point with
  // no mip filter becomes plain GL_NEAREST, Linear with Point becomes GL_LINEAR_MIPMAP_NEAREST,
  // and Anisotropic uses the linear kind.
  const Case cases[] = {
      {GfxTextureFilter::Point, GfxTextureFilter::None, GfxTextureAddress::Wrap, GL_NEAREST,
       GL_REPEAT},
      {GfxTextureFilter::Linear, GfxTextureFilter::Point, GfxTextureAddress::Clamp,
       GL_LINEAR_MIPMAP_NEAREST, GL_CLAMP_TO_EDGE},
      {GfxTextureFilter::Point, GfxTextureFilter::Linear, GfxTextureAddress::Mirror,
       GL_NEAREST_MIPMAP_LINEAR, GL_MIRRORED_REPEAT},
      {GfxTextureFilter::Anisotropic, GfxTextureFilter::Linear, GfxTextureAddress::Border,
       GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP_TO_BORDER},
  };
  for (const Case& c : cases) {
    const auto set = [&](GfxSamplerState state, auto value) {
      device_->SetSamplerState(1, state, static_cast<std::uint32_t>(value));
    };
    set(GfxSamplerState::MinFilter, c.minFilter);
    set(GfxSamplerState::MipFilter, c.mipFilter);
    set(GfxSamplerState::AddressV, c.address);
    // Binding is the step that brings the changed sampler states into GL, so the queries have to
    // come after it.
    ASSERT_TRUE(device_->BindStageTexture(1));
    // The binding queries below answer for the active unit, which therefore has to be unit 1,
    // matching the stage.
    glActiveTexture(GL_TEXTURE1);
    GLint sampler = 0;
    GLint bound = 0;
    glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<std::uint32_t>(bound), texture->GlName());
    GLint minFilter = 0;
    GLint wrapT = 0;
    glGetSamplerParameteriv(static_cast<GLuint>(sampler), GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetSamplerParameteriv(static_cast<GLuint>(sampler), GL_TEXTURE_WRAP_T, &wrapT);
    EXPECT_EQ(minFilter, c.glMin);
    EXPECT_EQ(wrapT, c.glWrap);
    glActiveTexture(GL_TEXTURE0);
  }
}

TEST_F(GfxTextureTest, AnisotropicFilteringTakesTheStagesDegree) {
  auto texture = MakeTexture(8, 8, 0);
  device_->SetTexture(0, texture.get());
  device_->SetSamplerState(0, GfxSamplerState::MinFilter,
                           static_cast<std::uint32_t>(GfxTextureFilter::Anisotropic));
  device_->SetSamplerState(0, GfxSamplerState::MaxAnisotropy, 4);
  ASSERT_TRUE(device_->BindStageTexture(0));
  glActiveTexture(GL_TEXTURE0);
  GLint sampler = 0;
  glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
  // Drains errors left by earlier calls, so that the check after the query sees that query's
  // result alone. A driver that does not know the parameter raises an error and the test is
  // skipped.
  while (glGetError() != GL_NO_ERROR) {
  }
  GLfloat degree = 0;
  glGetSamplerParameterfv(static_cast<GLuint>(sampler), 0x84FE, &degree);
  if (glGetError() != GL_NO_ERROR) GTEST_SKIP() << "no anisotropic filtering";
  EXPECT_EQ(degree, 4.0f);
}

TEST_F(GfxTextureTest, FreedTexturesLeaveNoBindingBehind) {
  auto texture = MakeTexture(4, 4, 1);
  auto target = MakeTarget(16, 16);
  device_->SetTexture(0, texture.get());
  device_->SetTexture(3, target.get());
  // The target is now in use twice, as the texture of stage 3 and as the render target. Freeing it
  // must clear both, or the device would be left with pointers to a destroyed object.
  device_->SetRenderTarget(target.get());
  texture.reset();
  target.reset();
  EXPECT_EQ(device_->GetTexture(0), nullptr);
  EXPECT_EQ(device_->GetTexture(3), nullptr);
  EXPECT_EQ(device_->GetRenderTarget(), nullptr);
  // With its target gone the device falls back to the back buffer, which the clear and the read
  // below confirm.
  EXPECT_EQ(device_->TargetWidth(), kWidth);
  device_->Clear(kGfxClearTarget, kRed, 1, 0);
  ExpectColorNear(ImageTexel(device_->ReadBackBuffer(), 5, 5), kRed, 0, "drawing reaches back");
}

TEST_F(GfxTextureTest, LoadsImageBytesIntoAPowerOfTwoChain) {
  const std::vector<std::uint8_t> file = EncodePng(PatternImage(100, 60));
  std::string error;
  auto texture = CreateTextureFromFileBytes(*device_, file, {}, error);
  ASSERT_NE(texture, nullptr) << error;
  // Sizes round up to powers of two, 100 x 60 to 128 x 64, and 128 halves seven times to reach 1,
  // which makes 8 levels with index 7 as the last.
  EXPECT_EQ(texture->Width(), 128u);
  EXPECT_EQ(texture->Height(), 64u);
  EXPECT_EQ(texture->LevelCount(), 8u);
  EXPECT_EQ(texture->Format(), GfxFormat::A8R8G8B8);
  EXPECT_EQ(texture->ReadLevel(7).width, 1);

  GfxTextureLoadOptions options;
  options.chain.width = 16;
  options.chain.height = 16;
  options.chain.mipLevels = 2;
  options.format = GfxFormat::R5G6B5;
  auto small = CreateTextureFromFileBytes(*device_, file, options, error);
  ASSERT_NE(small, nullptr) << error;
  EXPECT_EQ(small->LevelCount(), 2u);
  EXPECT_EQ(small->Format(), GfxFormat::R5G6B5);
  // R5G6B5 has no alpha, so the texel reads as opaque although the pattern's alpha falls below 255
  // from column 1 on.
  EXPECT_EQ(GfxAlphaOf(ImageTexel(small->ReadLevel(0), 3, 3)), 255);

  // Unfiltered with a color key: the image in the top-left corner, keyed texels and the
  // padding transparent black.
  GfxPixels keyed = MakeBlankImage(3, 3);
  // Index 4 is the center texel (1, 1), painted in the key color. The 3 x 3 image goes into a 4 x
  // 4 level, so column 3 is padding.
  for (int i = 0; i < 9; ++i) SetImageTexel(keyed, i % 3, i / 3, i == 4 ? 0xFFFF00FF : kBlue);
  GfxTextureLoadOptions unfiltered;
  unfiltered.chain.filter = unfiltered.chain.mipFilter = ImageFilter::None;
  unfiltered.chain.colorKey = 0xFFFF00FF;
  auto keyedTexture = CreateTextureFromFileBytes(*device_, EncodePng(keyed), unfiltered, error);
  ASSERT_NE(keyedTexture, nullptr) << error;
  const GfxPixels top = keyedTexture->ReadLevel(0);
  ASSERT_EQ(top.width, 4);
  EXPECT_EQ(ImageTexel(top, 0, 0), kBlue);
  EXPECT_EQ(ImageTexel(top, 1, 1), 0u);
  EXPECT_EQ(ImageTexel(top, 3, 0), 0u);

  const std::uint8_t broken[] = {0x89, 'P', 'N', 'G', 1, 2, 3};
  // The message is cleared first, so that text found afterwards must come from this failed call.
  error.clear();
  EXPECT_EQ(CreateTextureFromFileBytes(*device_, broken, {}, error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST_F(GfxTextureTest, BuildsCubesFromSixImages) {
  std::array<std::vector<std::uint8_t>, kGfxCubeFaces> files;
  GfxCubeFaceBytes faces;
  for (std::uint32_t face = 0; face < kGfxCubeFaces; ++face) {
    GfxPixels pixels = MakeBlankImage(6, 6);
    // The product wraps at 32 bits, so alpha drops by one per face while blue grows by 16: face 0
    // is 0xFF000010 and face 1 is 0xFE000020. The faces differ, and each is a single flat color.
    for (int i = 0; i < 36; ++i) SetImageTexel(pixels, i % 6, i / 6, 0xFF000010 * (face + 1));
    files[face] = EncodePng(pixels);
    faces[face] = files[face];
  }
  std::string error;
  auto cube = CreateCubeTextureFromFileBytes(*device_, faces, {}, error);
  ASSERT_NE(cube, nullptr) << error;
  EXPECT_EQ(cube->Width(), 8u);
  EXPECT_EQ(cube->LevelCount(), 4u);
  for (std::uint32_t face = 0; face < kGfxCubeFaces; ++face) {
    // Level 3 of an 8 x 8 face is one texel. Scaling and averaging a flat color should give the
    // same color, so the tolerance of 1 just covers rounding.
    ExpectColorNear(ImageTexel(cube->ReadLevel(static_cast<GfxCubeFace>(face), 3), 0, 0),
                    0xFF000010 * (face + 1), 1, "face " + std::to_string(face));
  }
  // With one image left empty the whole cube is refused, and the message has to name the face that
  // was at fault.
  faces[2] = {};
  EXPECT_EQ(CreateCubeTextureFromFileBytes(*device_, faces, {}, error), nullptr);
  EXPECT_NE(error.find("cube face 2"), std::string::npos) << error;
}

TEST_F(GfxTextureTest, SavedPngFilesHoldTheTexels) {
  ZindarTest::TempFolder folder;
  auto texture = MakeTexture(12, 10, 2);
  const GfxPixels pattern = PatternImage(12, 10);
  ASSERT_EQ(texture->WriteLevel(0, pattern), GfxResult::Ok);
  std::string error;
  ASSERT_TRUE(SaveTextureLevelToPng(folder.BasePath() + "level.png", *texture, 0, &error)) << error;
  const std::string bytes = folder.ReadFile("level.png");
  const DecodedImage image =
      DecodeImage({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  ASSERT_TRUE(image.Ok()) << image.error;
  // PNG is lossless, so the bytes must match exactly, alpha included.
  EXPECT_EQ(image.levels[0].rgba, pattern.rgba);
  // The texture has levels 0 and 1, so saving level 2 must fail.
  EXPECT_FALSE(SaveTextureLevelToPng(folder.BasePath() + "none.png", *texture, 2, &error));

  PaintBackBufferWithMarker(2);
  ASSERT_TRUE(SaveBackBufferToPng(folder.BasePath() + "screen.png", *device_, &error)) << error;
  const std::string screenBytes = folder.ReadFile("screen.png");
  const DecodedImage screen =
      DecodeImage({reinterpret_cast<const std::uint8_t*>(screenBytes.data()), screenBytes.size()});
  ASSERT_TRUE(screen.Ok());
  // The marker is 2 texels wide, so (1, 1) is its last red texel and (2, 2) already blue. A file
  // saved upside down would have blue at both places.
  EXPECT_EQ(ImageTexel(screen.levels[0], 1, 1), kRed);
  EXPECT_EQ(ImageTexel(screen.levels[0], 2, 2), kBlue);
}

}  // namespace
}  // namespace Platform

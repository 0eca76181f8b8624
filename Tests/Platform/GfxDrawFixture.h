// A device on a hidden window of the headless driver for the drawing tests, with the vertex
// layouts the engine draws with; pixels are checked with the shared probes.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "Platform/App/Application.h"
#include "Platform/Gfx/GfxDevice.h"
#include "Platform/Gfx/GfxSystem.h"
#include "Platform/Gfx/GfxTexture.h"
#include "Support/GfxWindowFixture.h"
#include "Support/PixelProbe.h"

namespace Platform::DrawTest {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Screen vertex: x, y, z, rhw, packed diffuse, u, v.
struct ScreenVertex {
  float x, y, z, rhw;
  GfxColor diffuse;
  float u, v;
};
constexpr std::uint32_t kScreenFormat = kGfxFvfXyzRhw | kGfxFvfDiffuse | GfxFvfTex(1);

// Lit vertex: position, normal.
struct LitVertex {
  float x, y, z;
  float nx, ny, nz;
};
constexpr std::uint32_t kLitFormat = kGfxFvfXyz | kGfxFvfNormal;

// Colored vertex: position, packed diffuse.
struct ColorVertex {
  float x, y, z;
  GfxColor diffuse;
};
constexpr std::uint32_t kColorFormat = kGfxFvfXyz | kGfxFvfDiffuse;

using ZindarTest::ExpectRgbNear;
using ZindarTest::PixelAt;
using ZindarTest::Rgba;

// A rectangle of screen vertices as a strip, texture coordinates 0..1 over it.
inline std::vector<ScreenVertex> ScreenRect(float left, float top, float right, float bottom,
                                            GfxColor color, float z = 0.5f) {
  return {{left, top, z, 1, color, 0, 0},
          {right, top, z, 1, color, 1, 0},
          {left, bottom, z, 1, color, 0, 1},
          {right, bottom, z, 1, color, 1, 1}};
}

class DrawTest : public ZindarTest::GfxWindowTest {
 protected:
  void SetUp() override {
    GfxWindowTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(CreateDevice(DepthStencilParameters()), GfxResult::Ok);
    ASSERT_NE(device_, nullptr);
  }

  GfxDevice& Device() { return *device_; }

  void Clear(GfxColor color) {
    ASSERT_EQ(device_->Clear(kGfxClearTarget | kGfxClearZBuffer, color, 1, 0), GfxResult::Ok);
  }

  template <typename Vertex>
  void DrawStrip(std::uint32_t format, const std::vector<Vertex>& vertices) {
    ASSERT_EQ(device_->SetFVF(format), GfxResult::Ok);
    ASSERT_EQ(device_->DrawPrimitiveUP(GfxPrimitiveType::TriangleStrip,
                                       static_cast<std::uint32_t>(vertices.size() - 2),
                                       vertices.data(), sizeof(Vertex)),
              GfxResult::Ok)
        << device_->LastProgramError();
  }

  void DrawScreenRect(float left, float top, float right, float bottom, GfxColor color,
                      float z = 0.5f) {
    DrawStrip(kScreenFormat, ScreenRect(left, top, right, bottom, color, z));
  }

  // A texture of one color, or of the texels given row by row (ARGB).
  std::unique_ptr<GfxTexture> MakeTexture(std::uint32_t width, std::uint32_t height,
                                          const std::vector<GfxColor>& texels) {
    GfxResult result = GfxResult::Ok;
    auto texture =
        device_->CreateTexture(width, height, 1, 0, GfxFormat::A8R8G8B8, GfxPool::Managed, result);
    if (texture == nullptr) throw std::runtime_error("no texture");
    GfxLockedRect locked;
    if (texture->LockRect(0, locked, nullptr, 0) != GfxResult::Ok) {
      throw std::runtime_error("no lock");
    }
    for (std::uint32_t y = 0; y < height; ++y) {
      auto* row =
          reinterpret_cast<GfxColor*>(static_cast<std::uint8_t*>(locked.bits) + y * locked.pitch);
      for (std::uint32_t x = 0; x < width; ++x) {
        row[x] = texels.size() == 1 ? texels[0] : texels[y * width + x];
      }
    }
    texture->UnlockRect(0);
    return texture;
  }

  // World and view identity; x and y scaled so that [-1/scale, 1/scale] fills the target, and
  // camera depth z becomes clip depth z * depthScale.
  void SetOrthographic(float scale, float depthScale = 1) {
    GfxMatrix projection;
    projection.At(0, 0) = scale;
    projection.At(1, 1) = scale;
    projection.At(2, 2) = depthScale;
    ASSERT_EQ(device_->SetTransform(GfxTransformState::Projection, projection), GfxResult::Ok);
  }
};

}  // namespace Platform::DrawTest

// Tests of the graphics device: a hidden 64 x 48 OpenGL window of the offscreen driver, in the
// pixel format the device draws into directly, and the graphics system. The pixel tests run a
// second time with ZINDAR_TEST_OFFSCREEN_BACK_BUFFER set (Tests/CMakeLists.txt): their window
// is then larger than the back buffer, so that the device draws into an offscreen back buffer.
// As in the game, the application object keeps SDL's video running for the whole program, so the
// GL driver is loaded once and never unloaded under the leak checker.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "Platform/App/Application.h"
#include "Platform/App/SdlWindow.h"
#include "Platform/Gfx/GfxSystem.h"
#include "Platform/Gfx/GfxWindow.h"

namespace ZindarTest {

class GfxWindowTest : public testing::Test {
 protected:
  static constexpr int kWindowWidth = 64;
  static constexpr int kWindowHeight = 48;

  static void SetUpTestSuite() {
    Platform::Application::Instance();
    system_ = Platform::GfxSystem::Create();
  }
  static void TearDownTestSuite() { system_.reset(); }

  void SetUp() override {
    ASSERT_NE(system_, nullptr) << SDL_GetError();
    const int margin = OffscreenBackBuffer() ? 16 : 0;
    window_ = Platform::GfxCreateWindow("device test", 0, 0, kWindowWidth + margin,
                                        kWindowHeight + margin, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    device_.reset();
    if (window_ != nullptr) SDL_DestroyWindow(window_);
  }

  static bool OffscreenBackBuffer() {
    return std::getenv("ZINDAR_TEST_OFFSCREEN_BACK_BUFFER") != nullptr;
  }

  // The window's size in X8R8G8B8 with a 24-bit depth and 8-bit stencil buffer.
  static Platform::GfxPresentParameters DepthStencilParameters() {
    Platform::GfxPresentParameters parameters;
    parameters.backBufferWidth = kWindowWidth;
    parameters.backBufferHeight = kWindowHeight;
    parameters.backBufferFormat = Platform::GfxFormat::X8R8G8B8;
    parameters.enableAutoDepthStencil = true;
    parameters.autoDepthStencilFormat = Platform::GfxFormat::D24S8;
    return parameters;
  }
  // A hardware device with software vertex processing on the window; answers the result. A
  // device of the window's size draws into the window, unless the offscreen run asks otherwise.
  Platform::GfxResult CreateDevice(Platform::GfxPresentParameters parameters) {
    Platform::GfxResult result = Platform::GfxResult::Ok;
    device_ = system_->CreateDevice(Platform::GfxDeviceType::Hardware,
                                    Platform::GfxVertexProcessing::Software,
                                    Platform::WindowHandleOf(window_), parameters, result);
    if (device_ && parameters.backBufferWidth == static_cast<std::uint32_t>(kWindowWidth) &&
        parameters.backBufferHeight == static_cast<std::uint32_t>(kWindowHeight)) {
      EXPECT_EQ(device_->BackBufferIsWindow(), !OffscreenBackBuffer());
    }
    return result;
  }

  static inline std::unique_ptr<Platform::GfxSystem> system_;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Platform::GfxDevice> device_;
};

}  // namespace ZindarTest

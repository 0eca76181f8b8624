// An engine initialized on a window of its own, over a temporary base folder, with the log window
// made: what most engine tests start from. The window and the back buffer are width x height.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
#include "Platform/App/Application.h"
#include "Support/TestEnvironment.h"
#include "Support/WindowFocus.h"

class EngineFixture : public ::testing::Test {
 protected:
  explicit EngineFixture(int width = 320, int height = 240)
      : form{"test", width, height}, width_(width), height_(height) {}

  void SetUp() override {
    CreateLogForm();
    engine = std::make_unique<TVantor3D_Engine>(&form, folder.Path().string());
    engine->Init(form.Handle(), width_, height_, 32);
    ZindarTest::GiveInputFocus(form.Handle());
  }

  ZindarTest::TempFolder folder;
  Platform::Form form;
  std::unique_ptr<TVantor3D_Engine> engine;

 private:
  int width_;
  int height_;
};

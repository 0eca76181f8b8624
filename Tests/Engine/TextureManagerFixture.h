// A texture manager on a real 64 x 48 device over a temporary data folder, with the log in debug
// mode, for the tests of the manager and of the texture kinds it loads.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DShader.h"
#include "Engine/Vantor3DTextures.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"
#include "Support/TestEnvironment.h"

class TextureManagerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateLogForm();
    Vantor3DLogForm->ClearLog();
    Vantor3DLogForm->SetDebugMode(true);
    screen.Width = 64;
    screen.Height = 48;
    screen.Initialize();
    ASSERT_NE(screen.Device(), nullptr);
    textures.Init(&screen, &shaders);
    // As every engine frame starts: nothing bound (a new manager counts handle 0 as bound).
    textures.SetTexture(-1);
  }
  void TearDown() override {
    textures.ClearTextures();
    Vantor3DLogForm->SetDebugMode(false);
  }

  std::vector<std::string> Log() { return Vantor3DLogForm->LastLines(1000); }
  bool Logged(const std::string& line) {
    const std::vector<std::string> lines = Log();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  ZindarTest::TempFolder folder;
  Platform::Form form{"textures", 64, 48};
  TSarvoScreen screen{&form, Platform::GfxSystem::Create()};
  TVantor3D_ShaderList shaders{folder.BasePath()};
  TVantor3D_Textures textures{folder.BasePath()};
};

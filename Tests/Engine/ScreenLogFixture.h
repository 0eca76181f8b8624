// A test with a fresh program log and a real device: a screen on a hidden window of the
// offscreen driver.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Engine/Vantor3DLog.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"

class ScreenLogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    previousLog_ = Vantor3DLogForm;
    Vantor3DLogForm = &log;
    screen.SetWindow(form.Handle());
    screen.Initialize();
    ASSERT_NE(screen.Device(), nullptr);
  }
  void TearDown() override { Vantor3DLogForm = previousLog_; }

  // Whether any line of the log holds the text.
  bool Logged(const std::string& part) const {
    for (const std::string& line : log.LastLines(log.LineCount())) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

  TVantor3DLogForm log;
  Platform::Form form{"geometry", 64, 64};
  TSarvoScreen screen{&form};

 private:
  TVantor3DLogForm* previousLog_ = nullptr;
};

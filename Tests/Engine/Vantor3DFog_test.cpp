/*
 * Reads fog sections and switches fog on and off against a real screen device, then checks the
 * device's render states and the ambient colour. The fog works on the fixture's ambient colour by
 * reference and on its screen by pointer, so both are declared before it and outlive it.
 */
#include "Engine/Vantor3DFog.h"

#include <gtest/gtest.h>

#include <cstring>

#include "Engine/Vantor3DUtils.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"

namespace {

using Platform::GfxRenderState;

class FogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.SetWindow(form.Handle());
    screen.Initialize();
    ASSERT_NE(screen.Device(), nullptr);
    fog.SetScreen(&screen);
    fog.ResetFog();
  }
  std::uint32_t State(GfxRenderState state) const { return screen.Device()->GetRenderState(state); }
  float FloatState(GfxRenderState state) const {
    // Render states are plain 32-bit words, and the fog distances are stored as the bits of a
    // float. Copying the bytes recovers them: 0x43000000 reads as 128, where a numeric cast would
    // give a huge number.
    const std::uint32_t bits = State(state);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  void Read(const std::string& lines) { fog.ReadMapSection("{?FOG\r\n" + lines + "END}\r\n"); }

  Platform::Form form{"fog", 64, 64};
  TSarvoScreen screen{&form};
  TVantor3D_Color ambient{0.1f, 0.2f, 0.3f, 0};
  TVantor3D_Fog fog{ambient};
};

TEST_F(FogTest, EnabledAloneGivesBlackFogFrom128To256) {
  Read("enabled=True\r\n");
  EXPECT_TRUE(fog.Enabled());
  EXPECT_EQ(State(GfxRenderState::FogEnable), 1u);
  EXPECT_EQ(State(GfxRenderState::RangeFogEnable), 1u);
  EXPECT_EQ(State(GfxRenderState::FogVertexMode), 3u);  // linear
  EXPECT_EQ(State(GfxRenderState::FogColor), 0u);
  EXPECT_EQ(FloatState(GfxRenderState::FogStart), 128);
  EXPECT_EQ(FloatState(GfxRenderState::FogEnd), 256);
}

TEST_F(FogTest, RangeColorAndAmbientFromNumberText) {
  // Key names are matched in any case, and END with "=" is the far distance, not the end of the
  // section. Red 1 becomes FF, green 0.5 becomes 80, and blue has no key and stays 00.
  Read("Enabled=true\r\nbegin=" + FixedToStr(10) + "\r\nEND=" + FixedToStr(50) + "\r\nr=" +
       FixedToStr(1) + "\r\ng=" + FixedToStr(0.5f) + "\r\nar=" + FixedToStr(0.5f) + "\r\n");
  EXPECT_EQ(FloatState(GfxRenderState::FogStart), 10);
  EXPECT_EQ(FloatState(GfxRenderState::FogEnd), 50);
  EXPECT_EQ(State(GfxRenderState::FogColor), 0x00FF8000u);  // alpha keeps 0
  EXPECT_FLOAT_EQ(ambient.r, 0.5f);
  EXPECT_FLOAT_EQ(ambient.g, 0.2f) << "components without a key keep their values";
  EXPECT_FLOAT_EQ(ambient.b, 0.3f);
}

TEST_F(FogTest, OnlyTheWordTrueEnables) {
  for (const char* value : {"1", "-1", "yes", ""}) {
    // Resetting each round keeps one value's result from carrying over to the next.
    fog.ResetFog();
    Read(std::string("enabled=") + value + "\r\n");
    EXPECT_FALSE(fog.Enabled()) << value;
    EXPECT_EQ(State(GfxRenderState::FogEnable), 0u) << value;
  }
}

TEST_F(FogTest, DisablingReachesTheDeviceAtOnceEnablingWaitsForTheRenderer) {
  Read("enabled=true\r\n");
  fog.SetFogEnabled(false);
  EXPECT_EQ(State(GfxRenderState::FogEnable), 0u);
  EXPECT_EQ(State(GfxRenderState::RangeFogEnable), 0u);
  // Switching on is only remembered; the device keeps its 0 until EnableFogStates(true) is called.
  fog.SetFogEnabled(true);
  EXPECT_EQ(State(GfxRenderState::FogEnable), 0u);
  fog.EnableFogStates(true);
  EXPECT_EQ(State(GfxRenderState::FogEnable), 1u);
  fog.EnableFogStates(false);
  EXPECT_EQ(State(GfxRenderState::FogEnable), 0u);
}

TEST_F(FogTest, ABadNumberIsAConversionError) {
  EXPECT_THROW(Read("begin=ten\r\n"), EVantor3DConvertError);
}

}  // namespace

/*
 * Checks how a light is read from and written to its line of text, turned into a device light, and
 * switched on in the device's slots. The first tests work on single lights, where UpdateLight must
 * run before DeviceLight is read. The list tests need a real device and compare the list's slot
 * count with what the device reports.
 */
#include "Engine/Vantor3DLight.h"

#include <gtest/gtest.h>

#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"
#include "Platform/Gfx/GfxDevice.h"

namespace {

using Platform::GfxLightType;

// The line is read over a constructed light, so a value that the line does not mention keeps its
// default.
TVantor3D_Light ReadLight(const std::string& line) {
  TVantor3D_Light light("$LightCreateFromFile1", false, 7);
  light.LoadFromString(line);
  return light;
}

TEST(LightTest, ANamePairAloneGivesAWhitePointLight) {
  TVantor3D_Light light = ReadLight("Light=Lamp;");
  EXPECT_EQ(light.Name, "Lamp");
  ASSERT_TRUE(light.UpdateLight());
  const Platform::GfxLight& device = light.DeviceLight();
  EXPECT_EQ(device.type, GfxLightType::Point);
  EXPECT_EQ(device.range, 256);
  EXPECT_EQ(device.diffuse.r, 1);
  EXPECT_EQ(device.specular.b, 1);
  EXPECT_EQ(device.ambient.r, 0);
  EXPECT_EQ(device.attenuation1, 1);
  EXPECT_FLOAT_EQ(device.attenuation2, 0.2f);
  EXPECT_EQ(light.Brightness, 256);
  EXPECT_TRUE(light.CastShadows) << "a light that is not dynamic casts shadows";
}

TEST(LightTest, ASpotWithoutConesTakesTheDefaultAngles) {
  // Vectors in the line count 100000 to the unit, so this rotation becomes a direction of -1 along
  // y.
  TVantor3D_Light light = ReadLight("Light=Spot;lt=1;Rot=(0,-100000,0);");
  ASSERT_TRUE(light.UpdateLight());
  EXPECT_EQ(light.DeviceLight().type, GfxLightType::Spot);
  EXPECT_FLOAT_EQ(light.DeviceLight().theta, 0.5f);
  EXPECT_FLOAT_EQ(light.DeviceLight().phi, 1);
  EXPECT_FLOAT_EQ(light.DeviceLight().direction.y, -1) << "the rotation is the direction";
  // An unknown light type is accepted when the line is read and makes UpdateLight return false.
  EXPECT_FALSE(ReadLight("Light=Odd;lt=7;").UpdateLight()) << "no device type for 7";
}

TEST(LightTest, LinesReadAndWriteBack) {
  TVantor3D_Light light = ReadLight("Light=Lamp;Pos=(0,100000,0);Radius=200000");
  EXPECT_EQ(light.Position.y, 1);
  EXPECT_EQ(light.Radius, 256) << "a last pair without ';' is lost";
  // Saving rounds to whole numbers: 127.6 is written as 128, so a value can change on the way
  // through text. Reading takes whole numbers too, which is why r=1.5 below throws.
  light.Red = 127.6f;
  std::string line;
  light.SaveToString(line);
  EXPECT_NE(line.find(";r=128;"), std::string::npos) << line;
  // Flags are written as numbers, with -1 for true.
  EXPECT_NE(line.find("IsDynamic=0;CastShadows=-1;"), std::string::npos) << line;
  const TVantor3D_Light again = ReadLight(line);
  EXPECT_EQ(again.Red, 128);
  EXPECT_EQ(again.Position.y, 1);
  EXPECT_THROW(ReadLight("Light=Bad;r=1.5;"), EVantor3DConvertError);
}

class LightListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen.SetWindow(form.Handle());
    screen.Initialize();
    // A fatal failure here makes GoogleTest skip the test body, which uses the device without
    // checking it.
    ASSERT_NE(screen.Device(), nullptr);
    lights.SetLightsScreen(&screen);
  }
  void AddAt(float x, float radius) {
    TVantor3D_Light& light = *lights.Light(lights.AddLight("l", false));
    light.Position = {x, 0, 0};
    light.Radius = radius;
  }
  Platform::GfxDevice& Device() { return *screen.Device(); }

  Platform::Form form{"lights", 64, 64};
  TSarvoScreen screen{&form};
  TVantor3D_Lights lights;
};

// A light is near when its distance is less than both radii together. For an item of radius 50 the
// first light has 100 against 100 and stays out, the second 99 against 100, the third 20 against
// 51.
TEST_F(LightListTest, NearLightsAreThoseWhoseSpheresReallyOverlap) {
  AddAt(100, 50);  // touches an item of radius 50 at the origin exactly: not near
  AddAt(99, 50);
  AddAt(-20, 1);
  lights.EnableNearLights(true, {0, 0, 0}, 50);
  EXPECT_EQ(lights.EnabledSlots(), 2);
  Platform::GfxLight slot0;
  Device().GetLight(0, slot0);
  // Slots are filled without gaps, so the second light takes slot 0 once the first is passed over.
  EXPECT_EQ(slot0.position.x, 99);
  EXPECT_TRUE(Device().GetLightEnable(1));
  EXPECT_FALSE(Device().GetLightEnable(2));
  lights.EnableNearLights(true, {1000, 0, 0}, 1);
  EXPECT_EQ(lights.EnabledSlots(), 0);
  EXPECT_FALSE(Device().GetLightEnable(0)) << "the previous item's lights are switched off";
}

TEST_F(LightListTest, AllLightsOnAndOff) {
  for (int i = 0; i < 5; ++i) AddAt(static_cast<float>(i), 1);
  lights.EnableLights(true);
  // Five lights fill slots 0 to 4, so slot 4 below is the last one that has to go dark.
  EXPECT_EQ(lights.EnabledSlots(), 5);
  EXPECT_EQ(Device().GetRenderState(Platform::GfxRenderState::SpecularEnable), 1u);
  lights.EnableLights(false);
  EXPECT_EQ(lights.EnabledSlots(), 0);
  EXPECT_FALSE(Device().GetLightEnable(4));
}

TEST_F(LightListTest, SectionsDeletionAndIds) {
  // The blank line between the two lights is skipped and does not add an empty light.
  EXPECT_TRUE(
      lights.ReadMapSection("{?LIGHTS\r\nLight=A;Pos=(0,0,0);\r\n\r\nLight=B;lt=2;\r\nEND}\r\n"));
  ASSERT_EQ(lights.LightCount(), 2);
  EXPECT_EQ(lights.Light(1)->Name, "B");
  const std::int32_t idOfB = lights.Light(1)->ID;
  EXPECT_NE(lights.Light(0)->ID, idOfB);
  lights.DeleteLight(0);
  EXPECT_EQ(lights.Light(0)->Name, "B");
  // Deleting A moves B from index 1 to 0, while its ID stays the same. Keep the ID, not the index,
  // to refer to a light over time.
  EXPECT_EQ(lights.IndexOfLightId(idOfB), 0);
  lights.DeleteLight(5);  // no such light
  lights.ClearLights();
  EXPECT_EQ(lights.LightCount(), 0);
}

}  // namespace

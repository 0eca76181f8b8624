// The ".ntx" and ".ctx" readers on text.
#include "Engine/Vantor3DTextureDescriptions.h"

#include <gtest/gtest.h>

#include "Engine/Vantor3DUtils.h"

namespace {

// Starts from a new description each time, so no value can be left over from an earlier text.
TVantor3D_MultiTextureDescription Read(const std::string& text) {
  TVantor3D_MultiTextureDescription description;
  ReadMultiTextureDescription(text, description);
  return description;
}

TEST(MultiTextureDescription, NoKeysGiveTheDefaults) {
  const TVantor3D_MultiTextureDescription description = Read("");
  EXPECT_EQ(description.BlendMode, 0);
  EXPECT_TRUE(description.ZWrite) << "ZWrite defaults to on, which turns depth writes off";
  EXPECT_FALSE(description.AlphaTest);
  EXPECT_FALSE(description.UseAnimation);
  EXPECT_TRUE(description.Frames.empty());
  for (const TVantor3D_TextureStage& stage : description.Stages) EXPECT_FALSE(stage.Enabled);
  EXPECT_FLOAT_EQ(description.Material.diffuse.r, 1);
  EXPECT_FLOAT_EQ(description.Material.diffuse.g, 1);
  EXPECT_FLOAT_EQ(description.Material.diffuse.b, 1);
  EXPECT_FLOAT_EQ(description.Material.ambient.r, 0);
  EXPECT_FLOAT_EQ(description.Material.diffuse.a, 1) << "alphas are not in the file";
}

TEST(MultiTextureDescription, ReadsGlobalMaterialAndStages) {
  // Section and key names are matched without regard to case, and the spaces around the shader
  // name are dropped. Material and matrix values are fixed point, so 50000 reads as 0.5.
  const TVantor3D_MultiTextureDescription description = Read(
      "[global]\r\nBlendMode=2\r\nzwrite=0\r\nAlphaTest=1\r\nShader= fx.nps \r\n"
      "[Material]\r\nDiffuse.r=50000\r\nAmbient.g=250000\r\nPower=1000000\r\n"
      "[Stage1]\r\nEnabled=1\r\nTexture=Textures\\A.png\r\nBlendMode=263\r\nTextureCoor=5\r\n"
      "Mat01=-25000\r\nScale=100000\r\n"
      "[Stage2]\r\nEnabled=True\r\nBlendMode=19\r\n");
  EXPECT_EQ(description.BlendMode, 2);
  EXPECT_FALSE(description.ZWrite);
  EXPECT_TRUE(description.AlphaTest);
  EXPECT_EQ(description.ShaderName, "fx.nps");
  EXPECT_FLOAT_EQ(description.Material.diffuse.r, 0.5f);
  EXPECT_FLOAT_EQ(description.Material.ambient.g, 2.5f);
  EXPECT_FLOAT_EQ(description.Material.power, 10.0f);
  const TVantor3D_TextureStage& stage = description.Stages[1];
  EXPECT_TRUE(stage.Enabled);
  EXPECT_EQ(stage.TextureName, "Textures\\A.png");
  // 263 is 256 + 7, and only the 7 is kept.
  EXPECT_EQ(stage.Operation, 7) << "the low byte of 263";
  EXPECT_EQ(stage.CoordSource, 5);
  EXPECT_FLOAT_EQ(stage.Mat01, -0.25f);
  EXPECT_FLOAT_EQ(stage.Scale, 1.0f);
  // Such a switch is read as off and does not throw, unlike the numbers in the last of these
  // tests; the stage's other keys are still read.
  EXPECT_FALSE(description.Stages[2].Enabled) << "the word True is no integer";
  EXPECT_EQ(description.Stages[2].Operation, 19);
}

TEST(MultiTextureDescription, AnimationStopsAtTheFirstMissingSection) {
  // Sections are counted up from 0 until one is missing. Animation2 is, so Animation3 is never
  // reached and two frames remain. Lines ending in \n alone are read as well.
  const TVantor3D_MultiTextureDescription description = Read(
      "[Global]\nUseAnimation=1\n[Animation0]\nTexture=a.png\n[Animation1]\nTimeToShow=500\n"
      "[Animation3]\nTexture=d.png\n");
  ASSERT_EQ(description.Frames.size(), 2u);
  EXPECT_TRUE(description.UseAnimation);
  EXPECT_EQ(description.Frames[0].TextureName, "a.png");
  // 250 is what a frame gets without a TimeToShow key.
  EXPECT_EQ(description.Frames[0].TimeToShow, 250);
  // A section without a texture still counts as a frame, with an empty name.
  EXPECT_EQ(description.Frames[1].TextureName, "");
  EXPECT_EQ(description.Frames[1].TimeToShow, 500);
}

TEST(MultiTextureDescription, ANumberThatIsNoIntegerThrows) {
  // 0.5 fails because the values are whole fixed-point numbers; one half would be 50000. Stage4 is
  // not enabled, but its numbers are converted all the same, so a bad one there throws too.
  for (const char* text : {"[Material]\nDiffuse.g=0.5\n", "[Stage4]\nMat11=x\n"}) {
    TVantor3D_MultiTextureDescription description;
    EXPECT_THROW(ReadMultiTextureDescription(text, description), EVantor3DConvertError) << text;
  }
}

TEST(CubeDescription, ReadsSizeAndFaces) {
  const TVantor3D_CubeDescription cube =
      ReadCubeDescription("[cube]\nSize=64\nTexture0=px.png\nTexture5=nz.png\n");
  EXPECT_EQ(cube.Size, 64);
  EXPECT_EQ(cube.FaceNames[0], "px.png");
  // Faces the text does not name stay empty and keep their place, so face 5 is still found at
  // index 5.
  EXPECT_EQ(cube.FaceNames[1], "");
  EXPECT_EQ(cube.FaceNames[5], "nz.png");
  // Without a Size key the size is 0, and the reader does not throw.
  EXPECT_EQ(ReadCubeDescription("[Cube]\nTexture0=a.png\n").Size, 0);
}

}  // namespace

// Render targets and their ".rtx" scripts, on a whole engine whose base folder is a temporary
// folder holding the scripts.
#include "Engine/Vantor3DRenderTarget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Engine/EngineFixture.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DGUI.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DTextureAnimation.h"
#include "Engine/Vantor3DTextures.h"
#include "Framework/SarvoPrimitives.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"
#include "Platform/Gfx/GfxTexture.h"
#include "Support/EngineFrame.h"
#include "Support/PixelProbe.h"
#include "Support/TestEnvironment.h"

namespace {

using ZindarTest::ExpectRgbaNear;
using ZindarTest::ExpectRgbNear;
using ZindarTest::Rgba;

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// Adds to the engine fixture what the script tests share: writing and loading a script, running it
// once outside a frame, a texture to draw and a search of the log.
class RenderTargetTest : public EngineFixture {
 protected:
  TVantor3D_Textures& Textures() { return *engine->Textures; }

  // The script written as Textures/<file> and loaded by its Windows name.
  std::int32_t LoadScript(const std::string& file, const std::string& script) {
    // The file has to be on disk before the load, which reads it at once. The backslash spelling
    // used to load it becomes the target's name.
    folder.WriteFile("Textures/" + file, script);
    return Textures().LoadTexture("Textures\\" + file);
  }
  TVantor3D_RenderTarget& Target(std::int32_t handle) {
    TVantor3D_RenderTarget* target = Textures().RenderTargetOf(handle);
    EXPECT_NE(target, nullptr) << "handle " << handle;
    return *target;
  }
  // A 4 x 4 texture: its left half red, its right half blue.
  std::int32_t RedBlueTexture() {
    const std::int32_t handle = Textures().AddTexture(tkStatic);
    // The cast relies on the kind asked for one line above.
    auto& texture = static_cast<TVantor3D_StaticTexture&>(*Textures().TextureOf(handle));
    // Scripts can bind the texture by this name with a texture= line.
    texture.CreateBlankTexture(engine->Screen.get(), 4, 4, "RedBlue");
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x)
        SetTexturePixel(texture.D3DTexture.get(), x, y, x < 2 ? 255 : 0, 0, x < 2 ? 0 : 255, 255);
    return handle;
  }
  // The script run once as the engine frame runs it, after the GUI camera.
  void RunScript(TVantor3D_RenderTarget& target) {
    // The quad is drawn through the camera set here, so it has to be applied before the script
    // runs.
    engine->GUI->ApplyCamera();
    target.UpdateTarget(1.0f / 60);
  }
  bool Logged(const std::string& part) const {
    // Asking for as many lines as there are searches the whole log, so a test should look for text
    // that names its own script.
    for (const std::string& line : Vantor3DLogForm->LastLines(Vantor3DLogForm->LineCount()))
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(RenderTargetTest, AThreeLineScriptDrawsTheQuadWithWhatWasBoundLast) {
  const std::int32_t handle = LoadScript("Three.rtx", "width=256\r\nheight=128\r\nrender=True\r\n");
  TVantor3D_RenderTarget& target = Target(handle);
  EXPECT_TRUE(target.Loaded);
  EXPECT_EQ(target.Name, "Textures\\Three.rtx");
  ASSERT_NE(target.D3DTexture, nullptr);
  EXPECT_EQ(target.D3DTexture->Width(), 256u);
  EXPECT_EQ(target.D3DTexture->Height(), 128u);
  // The width and height lines set the size and leave no event; the render line is the single one.
  ASSERT_EQ(target.Animation->Events.size(), 1u);
  EXPECT_NE(dynamic_cast<TVantor3D_RTAniEventRender*>(target.Animation->Events[0].get()), nullptr);

  // The script has no texture line, so its quad takes the texture bound here.
  Textures().SetTexture(RedBlueTexture());
  RunScript(target);
  const Platform::GfxPixels picture = target.D3DTexture->ReadBack();
  // Probes near the four corners show that the quad fills the target and that left and right are
  // not swapped.
  ExpectRgbaNear(picture, 8, 8, kRed, 4);
  ExpectRgbaNear(picture, 8, 120, kRed, 4);
  ExpectRgbaNear(picture, 248, 8, kBlue, 4);
  ExpectRgbaNear(picture, 248, 120, kBlue, 4);
}

TEST_F(RenderTargetTest, EveryPairOfAClearLineCountsTheFirstIncluded) {
  const std::int32_t handle =
      LoadScript("Clear.rtx", "width=16\r\nheight=16\r\nclear=a=50000;r=100000;\r\n");
  TVantor3D_RenderTarget& target = Target(handle);
  // The line holds two pairs but makes one event. Only its first "=" parts keyword from value, so
  // a=50000 is kept as the first pair.
  ASSERT_EQ(target.Animation->Events.size(), 1u);
  const auto& clear = dynamic_cast<TVantor3D_RTAniEventClear&>(*target.Animation->Events[0]);
  // Values are in 100000ths: 50000 is 0.5. Green is not named and stays 0.
  EXPECT_EQ(clear.Alpha, 0.5f);
  EXPECT_EQ(clear.Red, 1.0f);
  EXPECT_EQ(clear.Green, 0.0f);
  RunScript(target);
  // Half alpha is 127.5 of 255, hence 128 with a tolerance of 1.
  ExpectRgbaNear(target.D3DTexture->ReadBack(), 8, 8, {255, 0, 0, 128}, 1);
}

TEST_F(RenderTargetTest, ParameterPairsAreReadWithTheirLetterCaseAndTheirClosingSemicolon) {
  struct Case {
    const char* value;
    float u, v;
  };
  const Case cases[] = {
      {"U=100000;V=200000;", 1, 2},
      {"u=100000;V=200000;", 0, 2},  // a lower-case u is no key of the pan
      {"U=100000;V=200000", 1, 0},   // the last pair lacks its ";"
      {"V=50000;U=-150000;", -1.5f, 0.5f},
      {"U=1=00000;", 1, 0},         // an "=" inside a value is dropped
      {"Speed=5;U=300000;", 3, 0},  // keys of other events are ignored
  };
  // Reading a pan line needs no device, so the target is made without a screen.
  TVantor3D_RenderTarget target(nullptr, Textures());
  for (const Case& c : cases) {
    // A new event for each case, so a key that is not accepted shows as 0 instead of the last
    // case's value.
    TVantor3D_RTAniEventPan pan(target);
    pan.LoadFromString(c.value);
    EXPECT_EQ(pan.U, c.u) << c.value;
    EXPECT_EQ(pan.V, c.v) << c.value;
  }
  TVantor3D_RTAniEventPan pan(target);
  // The numbers are whole 100000ths, so a decimal point is refused with an exception instead of
  // being read as 1.
  EXPECT_THROW(pan.LoadFromString("U=1.5;"), EVantor3DConvertError);
}

TEST_F(RenderTargetTest, TheLaterOfTwoWidthLinesCountsAndKeywordsIgnoreLetterCase) {
  // Besides the repeated width, the script holds an empty line, a line without a keyword and an
  // unknown keyword, which add no event. The render line counts even with nothing after its "=".
  const std::int32_t handle = LoadScript(
      "Twice.rtx", "width=64\r\nWIDTH=128\r\nheight=32\r\n\r\n=ignored\r\nframes=3\r\nRender=\r\n");
  TVantor3D_RenderTarget& target = Target(handle);
  EXPECT_EQ(target.Width, 128);
  EXPECT_EQ(target.Height, 32);
  ASSERT_NE(target.D3DTexture, nullptr);
  EXPECT_EQ(target.D3DTexture->Width(), 128u);
  EXPECT_EQ(target.Animation->Events.size(), 1u) << "only the render line is an event";
}

TEST_F(RenderTargetTest, EventsWriteTheirScriptLines) {
  const std::int32_t handle = LoadScript(
      "All.rtx",
      "width=8\r\nheight=8\r\nclear=r=100000;g=50000;b=0;a=100000;\r\npan=U=150000;V=-50000;\r\n"
      "texture=Textures\\Missing.png\r\nblend=3\r\nrotate=Speed=200000;\r\n"
      "wave=AmpU=10000;AmpV=20000;SpeedU=300000;SpeedV=400000;\r\nrender=yes\r\n");
  const auto& events = Target(handle).Animation->Events;
  // The lines come back in script order but in one fixed form: keywords begin with a capital, and
  // render=yes is written as Render=True;.
  const std::string expected[] = {"Clear=r=100000;g=50000;b=0;a=100000;",
                                  "Pan=U=150000;V=-50000;",
                                  "Texture=Textures\\Missing.png",
                                  "Blend=3",
                                  "Rotate=Speed=200000;",
                                  "Wave=AmpU=10000;AmpV=20000;SpeedU=300000;SpeedV=400000;",
                                  "Render=True;"};
  // Stops the test on a wrong count, since the loop below indexes the expected lines by event
  // number.
  ASSERT_EQ(events.size(), std::size(expected));
  for (std::size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i]->SaveToString(), expected[i]);
  // The event keeps the file name, so its line is still written in full although no texture is
  // behind it.
  EXPECT_EQ(dynamic_cast<const TVantor3D_RTAniEventSetTexture&>(*events[2]).TextureIndex, -1)
      << "a texture that cannot be loaded";
}

TEST_F(RenderTargetTest, AScrolledPictureMovesFromFrameToFrame) {
  // Made before the script is loaded, because its texture line looks the name up while it is read.
  const std::int32_t picture = RedBlueTexture();
  const std::int32_t handle =
      LoadScript("Pan.rtx",
                 "width=64\r\nheight=64\r\nclear=a=100000;\r\ntexture=RedBlue\r\n"
                 "blend=-1\r\npan=U=50000;V=0;\r\nrender=True\r\n");
  TVantor3D_RenderTarget& target = Target(handle);
  EXPECT_EQ(dynamic_cast<const TVantor3D_RTAniEventSetTexture&>(*target.Animation->Events[1])
                .TextureIndex,
            picture);
  // Half a texture to the left per second: after the first second red and blue trade places.
  ZindarTest::PresentedFrame(*engine, 0.001f);
  // The first frame scrolls by 0.0005 of the texture, far less than a pixel, so x 16 still lies in
  // the middle of the red half.
  ExpectRgbNear(target.D3DTexture->ReadBack(), 16, 32, kRed, 8);
  ZindarTest::PresentedFrame(*engine, 1.0f);
  // The offset adds up over frames: 1.001 seconds at 0.5 a second make about half a texture, which
  // brings blue to x 16 and red to x 48.
  ExpectRgbNear(target.D3DTexture->ReadBack(), 16, 32, kBlue, 8);
  ExpectRgbNear(target.D3DTexture->ReadBack(), 48, 32, kRed, 8);
}

TEST_F(RenderTargetTest, ATargetSurvivesADeviceResetWithItsHandleNameAndScript) {
  const std::int32_t handle =
      LoadScript("Kept.rtx", "width=32\r\nheight=16\r\nclear=r=100000;a=100000;\r\nblend=-1\r\n");
  TVantor3D_RenderTarget& target = Target(handle);
  // The address is kept to show that the reset reuses the script object instead of reading the
  // file again.
  const TVantor3D_RenderTargetAnimation* script = target.Animation.get();
  Textures().ReleaseDeviceTextures();
  // Releasing drops the device texture and the loaded mark, while the target object itself stays
  // in the list.
  EXPECT_EQ(target.D3DTexture, nullptr);
  EXPECT_FALSE(target.Loaded);
  engine->ResetDevice();
  EXPECT_EQ(Textures().FindTexture("Textures\\Kept.rtx"), handle);
  // The same address as before, so references and handles held elsewhere still reach this target.
  EXPECT_EQ(Textures().RenderTargetOf(handle), &target);
  EXPECT_EQ(target.Name, "Textures\\Kept.rtx");
  EXPECT_EQ(target.Animation.get(), script);
  EXPECT_EQ(target.Animation->Events.size(), 2u);
  ASSERT_NE(target.D3DTexture, nullptr);
  EXPECT_TRUE(target.Loaded);
  EXPECT_EQ(target.D3DTexture->Width(), 32u);
  EXPECT_EQ(target.D3DTexture->Height(), 16u);
  // The kept events have to work on the new texture, whose contents are not carried over from the
  // old one.
  RunScript(target);
  ExpectRgbNear(target.D3DTexture->ReadBack(), 4, 4, kRed, 1);
}

TEST_F(RenderTargetTest, SizesOutsideTheTextureRangeAreRefusedWithTheErrorLine) {
  // Zero, negative, too wide, the largest 32-bit height, and no width line at all.
  const char* sizes[] = {"width=0\r\nheight=64\r\n", "width=-5\r\nheight=64\r\n",
                         "width=8192\r\nheight=64\r\n", "width=64\r\nheight=2147483647\r\n",
                         "height=64\r\n"};
  int index = 0;
  for (const char* size : sizes) {
    // Counted before the load, so that just the lines this script adds are examined.
    const std::size_t before = Vantor3DLogForm->LineCount();
    // A different name for each size, because a name already loaded would give back the earlier
    // target.
    const std::string file = "Size" + std::to_string(index++) + ".rtx";
    const std::int32_t handle = LoadScript(file, std::string(size) + "render=True\r\n");
    TVantor3D_RenderTarget& target = Target(handle);
    EXPECT_EQ(target.D3DTexture, nullptr) << size;
    EXPECT_TRUE(target.Loaded) << "a script target counts as loaded without its texture";
    const auto lines = Vantor3DLogForm->LastLines(Vantor3DLogForm->LineCount() - before);
    ASSERT_EQ(lines.size(), 1u) << size;
    EXPECT_EQ(lines[0], "ERROR> Failed to create render target texture");
    RunScript(target);  // draws nothing, and nothing fails
  }
}

TEST_F(RenderTargetTest, TargetsPastTheBudgetAreRefusedUntilMemoryIsGivenBack) {
  // Room for two 256 x 256 targets besides the engine's own.
  constexpr std::uint64_t kTarget = 256 * 256 * 8;
  // Counted from what the engine already holds, so exactly two more fit and the third finds
  // nothing left.
  Textures().RenderTargetBudget = Textures().RenderTargetBytes() + 2 * kTarget;
  const std::string script = "width=256\r\nheight=256\r\nclear=r=100000;a=100000;\r\n";
  const std::int32_t first = LoadScript("First.rtx", script);
  const std::int32_t second = LoadScript("Second.rtx", script);
  // Taken after the first two loads, so the lines compared below belong to the third.
  const std::size_t before = Vantor3DLogForm->LineCount();
  const std::int32_t third = LoadScript("Third.rtx", script);
  EXPECT_NE(Target(first).D3DTexture, nullptr);
  EXPECT_NE(Target(second).D3DTexture, nullptr);
  EXPECT_EQ(Target(third).D3DTexture, nullptr);
  EXPECT_TRUE(Target(third).Loaded) << "a script target counts as loaded without its texture";
  const auto lines = Vantor3DLogForm->LastLines(Vantor3DLogForm->LineCount() - before);
  ASSERT_EQ(lines.size(), 2u);
  // Finding the text at position 0 tests the start of the line and leaves open what follows
  // "refused: ".
  EXPECT_EQ(lines[0].rfind("ERROR> Render target Textures\\Third.rtx of 256 x 256 refused: ", 0),
            0u)
      << lines[0];
  EXPECT_EQ(lines[1], "ERROR> Failed to create render target texture");
  RunScript(Target(third));  // draws nothing, and nothing fails
  // Equal, not below: a target may use the budget to its last byte, and a refused one is not
  // counted.
  EXPECT_EQ(Textures().RenderTargetBytes(), Textures().RenderTargetBudget);

  // A reset gives every target that had its texture the texture again, and no more.
  engine->ResetDevice();
  EXPECT_NE(Target(first).D3DTexture, nullptr);
  EXPECT_NE(Target(second).D3DTexture, nullptr);
  EXPECT_EQ(Target(third).D3DTexture, nullptr);

  // Gives back 524288 bytes, just what the third target needs. Without this the creation below
  // would be refused again.
  Target(first).Unload();
  ASSERT_TRUE(Target(third).CreateTargetTexture()) << "the memory given back makes room";
  // The script was read in full when its texture was refused, so it can draw now without being
  // loaded again.
  RunScript(Target(third));
  ExpectRgbNear(Target(third).D3DTexture->ReadBack(), 8, 8, kRed, 1);
}

TEST_F(RenderTargetTest, ANumberThatIsNoNumberEndsTheScriptWithALogLine) {
  // The clear line comes before the bad width and is kept; the height and render lines after it
  // are not reached.
  const std::int32_t handle =
      LoadScript("Broken.rtx", "clear=r=100000;\r\nwidth=12.5\r\nheight=8\r\nrender=True\r\n");
  TVantor3D_RenderTarget& target = Target(handle);
  // Unlike a script with a refused size, one that breaks off while being read does not count as
  // loaded.
  EXPECT_FALSE(target.Loaded);
  EXPECT_EQ(target.D3DTexture, nullptr);
  EXPECT_EQ(target.Animation->Events.size(), 1u) << "the events read so far stay";
  EXPECT_TRUE(Logged("Error in render target script Textures\\Broken.rtx"));
}

TEST_F(RenderTargetTest, ScriptsNamingThemselvesOrEachOtherLoadOnce) {
  // Taken first, so that the textures added by the three scripts can be counted at the end.
  const std::int32_t before = Textures().Count();
  const std::int32_t self = LoadScript(
      "Self.rtx",
      "width=8\r\nheight=8\r\ntexture=Textures\\Self.rtx\r\ntexture=textures/self.rtx\r\n"
      "render=True\r\n");
  const auto& events = Target(self).Animation->Events;
  ASSERT_EQ(events.size(), 3u);
  // The exact name finds the target itself, so its name must be in the list before its script is
  // read; otherwise the load would start over without end.
  EXPECT_EQ(dynamic_cast<const TVantor3D_RTAniEventSetTexture&>(*events[0]).TextureIndex, self);
  EXPECT_EQ(dynamic_cast<const TVantor3D_RTAniEventSetTexture&>(*events[1]).TextureIndex, -1)
      << "the same file under another spelling";
  EXPECT_TRUE(Logged("names itself"));
  RunScript(Target(self));  // binds nothing while it draws into itself

  // Only written here, not loaded: loading A reads B, and B in turn names A while A is still being
  // read.
  folder.WriteFile("Textures/B.rtx", "width=8\r\nheight=8\r\ntexture=Textures\\A.rtx\r\n");
  const std::int32_t a = LoadScript("A.rtx", "width=8\r\nheight=8\r\ntexture=Textures\\B.rtx\r\n");
  // A lookup that loads nothing, so finding B proves that loading A brought it in.
  const std::int32_t b = Textures().FindTexture("Textures\\B.rtx");
  ASSERT_NE(b, -1);
  EXPECT_EQ(dynamic_cast<const TVantor3D_RTAniEventSetTexture&>(*Target(a).Animation->Events[0])
                .TextureIndex,
            b);
  EXPECT_EQ(dynamic_cast<const TVantor3D_RTAniEventSetTexture&>(*Target(b).Animation->Events[0])
                .TextureIndex,
            a);
  // Self, A and B make three; the other spelling of Self left no entry behind.
  EXPECT_EQ(Textures().Count(), before + 3);
}

TEST_F(RenderTargetTest, ClearAndEndDoNothingOutsideBeginAndEnd) {
  // A target without a script, sized and drawn by its owner.
  const std::int32_t handle = Textures().FindOrAddRenderTarget("Own");
  TVantor3D_RenderTarget& target = Target(handle);
  target.CreateTarget(8, 8);
  target.ClearColor = {0, 0, 1, 1};
  // From here until EndTarget the device draws into the target instead of the back buffer.
  ASSERT_TRUE(target.BeginTarget());
  EXPECT_EQ(engine->Screen->Device()->GetRenderTarget(), target.D3DTexture.get());
  target.ClearTarget();
  target.EndTarget();
  EXPECT_EQ(engine->Screen->Device()->GetRenderTarget(), nullptr) << "back to the back buffer";
  target.ClearColor = {1, 0, 0, 1};
  // Outside BeginTarget and EndTarget this must touch neither the target nor the screen, so the
  // blue of the first clear is what is read back.
  target.ClearTarget();
  target.EndTarget();
  ExpectRgbaNear(target.D3DTexture->ReadBack(), 4, 4, kBlue, 1);
  // The second call with the same name returns the existing target and adds none.
  EXPECT_EQ(Textures().FindOrAddRenderTarget("Own"), handle);
  // A static texture takes the name first, so asking for a render target of that name gives -1 and
  // not a handle of the wrong kind.
  Textures().TextureOf(Textures().AddTexture(tkStatic))->Name = "Wall";
  EXPECT_EQ(Textures().FindOrAddRenderTarget("Wall"), -1) << "a name taken by another kind";
}

}  // namespace

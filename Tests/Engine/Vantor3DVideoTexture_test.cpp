// Video textures: loaded by extension, started looped, shown on stage 0 with the frame that the
// engine's frame time has reached, drawn with the texels of that frame, refreshed at most once
// per video frame however often they are bound; a video that cannot be decoded leaves an
// unloaded slot, and a map naming one loads to its end.
#include "Engine/Vantor3DVideoTexture.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "Engine/Vantor3DDummyActor.h"
#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
#include "Engine/Vantor3DShader.h"
#include "Engine/Vantor3DTextures.h"
#include "Engine/Vantor3DVertexDefs.h"
#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"
#include "Support/EngineFrame.h"
#include "Support/PixelProbe.h"
#include "Support/TestEnvironment.h"
#include "Support/VideoFixture.h"
#include "TextureManagerFixture.h"

namespace {

using ZindarTest::NearFrameColor;
using ZindarTest::PixelAt;
using ZindarTest::SolidColorVideo;

class VideoTextureTest : public TextureManagerFixture {
 protected:
  void SetUp() override {
    TextureManagerFixture::SetUp();
    folder.WriteFile("Videos/Colors.avi", SolidColorVideo(32, 16, 4, 10));
  }

  TVantor3D_VideoTexture& Video(std::int32_t handle) {
    return dynamic_cast<TVantor3D_VideoTexture&>(*textures.TextureOf(handle));
  }
  // One engine frame's worth of time, then the texture bound as a draw after other textures.
  void NextFrame(std::int32_t handle, float seconds) {
    textures.SetTexture(-1);
    textures.UpdateTextures(seconds);
    textures.SetTexture(handle);
  }
  // A white screen quad over the whole back buffer drawn with what stage 0 holds.
  Platform::GfxPixels Draw() {
    Platform::GfxDevice& device = *screen.Device();
    std::array<TScreenVertex, 4> quad{};
    const float corners[4][2] = {{0, 0}, {64, 0}, {0, 48}, {64, 48}};
    for (std::size_t i = 0; i < quad.size(); ++i) {
      MakeScreenVertex(0xFFFFFFFF, quad[i], corners[i][0], corners[i][1], 0, corners[i][0] / 64,
                       corners[i][1] / 48);
    }
    device.SetRenderState(Platform::GfxRenderState::ZEnable, 0);
    device.SetFVF(kScreenVertexFormat);
    device.Clear(Platform::kGfxClearTarget, 0xFF000000, 1, 0);
    device.DrawPrimitiveUP(Platform::GfxPrimitiveType::TriangleStrip, 2, quad.data(),
                           sizeof(TScreenVertex));
    return device.ReadBackBuffer();
  }
  static bool Shows(const Platform::GfxPixels& picture, int frame) {
    const ZindarTest::Rgba center = PixelAt(picture, 32, 24);
    return NearFrameColor(center.r, center.g, center.b, frame, 16);
  }
};

TEST_F(VideoTextureTest, VideoExtensionsLoadAsVideoTexturesThatPlayLooped) {
  folder.WriteFile("Videos/Clip.mpg", SolidColorVideo(32, 16, 2, 10));
  for (const char* name : {"Videos\\Colors.avi", "videos\\CLIP.MPG"}) {
    const std::int32_t handle = textures.LoadTexture(name);
    ASSERT_NE(handle, -1) << name;
    TVantor3D_VideoTexture& video = Video(handle);
    EXPECT_EQ(video.Kind, tkVideo);
    EXPECT_TRUE(video.Loaded);
    EXPECT_EQ(video.Name, name);
    EXPECT_TRUE(video.Video->Looped);
    EXPECT_TRUE(video.Video->Playing());
    EXPECT_TRUE(Logged(std::string("DEBUG> Video texture loaded: ") + name));
    EXPECT_EQ(textures.LoadTexture(name), handle) << "loaded once per name";
  }
}

TEST_F(VideoTextureTest, BindingShowsTheFrameTheEngineTimeHasReached) {
  const std::int32_t handle = textures.LoadTexture("Videos\\Colors.avi");
  textures.SetTexture(handle);
  TSarvoVideo& video = *Video(handle).Video;
  ASSERT_NE(video.FrameTexture(), nullptr) << "the first bind already has its frame";
  EXPECT_EQ(screen.Device()->GetTexture(0), video.FrameTexture());
  EXPECT_EQ(textures.LastStage, 0);
  EXPECT_EQ(textures.CurrentBlendMode, 0);
  EXPECT_TRUE(Shows(Draw(), 0));
  Platform::GfxTexture* frameTexture = video.FrameTexture();
  const int expected[] = {1, 2, 3, 0, 1};  // looped after the fourth frame
  for (int frame : expected) {
    NextFrame(handle, 0.1f);
    EXPECT_EQ(screen.Device()->GetTexture(0), frameTexture) << "one texture for every frame";
    EXPECT_TRUE(Shows(Draw(), frame)) << frame;
  }
}

TEST_F(VideoTextureTest, ADecodePerVideoFrameHoweverOftenTheTextureIsBound) {
  // Long enough that the decoder, two frames ahead of the frame shown, does not reach the end.
  folder.WriteFile("Videos/Long.avi", SolidColorVideo(32, 16, 12, 10));
  const std::int32_t handle = textures.LoadTexture("Videos\\Long.avi");
  textures.SetTexture(handle);
  TSarvoVideo& video = *Video(handle).Video;
  const std::int64_t decoded = video.DecodedFrames();
  const std::int64_t uploaded = video.UploadedFrames();
  for (int draw = 0; draw < 20; ++draw) {  // many draws in one engine frame
    textures.SetTexture(-1);
    textures.SetTexture(handle);
  }
  EXPECT_EQ(video.DecodedFrames(), decoded);
  EXPECT_EQ(video.UploadedFrames(), uploaded);
  // Engine frames shorter than a video frame: a new frame every fourth one.
  for (int frame = 0; frame < 8; ++frame) NextFrame(handle, 0.025f);
  EXPECT_EQ(video.UploadedFrames(), uploaded + 2);
  EXPECT_EQ(video.DecodedFrames(), decoded + 2);
}

TEST_F(VideoTextureTest, AVideoThatCannotBeDecodedLeavesAnUnloadedSlotUnderItsName) {
  folder.WriteFile("Videos/Broken.avi", std::string(3000, 'v'));
  const std::int32_t good = textures.LoadTexture("Videos\\Colors.avi");
  const std::int32_t broken = textures.LoadTexture("Videos\\Broken.avi");
  ASSERT_NE(broken, -1);
  EXPECT_FALSE(textures.TextureOf(broken)->Loaded);
  EXPECT_EQ(textures.TextureOf(broken)->Name, "Videos\\Broken.avi");
  EXPECT_TRUE(Logged("DEBUG> Unable to load video texture Videos\\Broken.avi"));
  EXPECT_EQ(textures.LoadTexture("Videos\\Broken.avi"), broken) << "found by its name";
  textures.SetTexture(good);
  textures.SetTexture(broken);
  EXPECT_EQ(screen.Device()->GetTexture(0), Video(good).Video->FrameTexture())
      << "binding it binds nothing";
}

TEST_F(VideoTextureTest, UnloadingFreesTheVideo) {
  const std::int32_t handle = textures.LoadTexture("Videos\\Colors.avi");
  textures.SetTexture(handle);
  Video(handle).Unload();
  EXPECT_FALSE(Video(handle).Loaded);
  EXPECT_EQ(Video(handle).Video, nullptr);
  EXPECT_EQ(screen.Device()->GetTexture(0), nullptr) << "the freed frame left the stage";
}

TEST(VideoTextureMap, AMapNamingAVideoThatCannotBeDecodedLoadsToItsEnd) {
  CreateLogForm();
  ZindarTest::TempFolder folder;
  folder.WriteFile("Videos/Broken.avi", "RIFF\x10\0\0\0AVI broken");
  folder.WriteFile("Maps/Video.map",
                   "Vantor3D v0.9 (DX9.2006)\r\n{?OBJECT\r\nobject=Board\r\n"
                   "texture=Videos\\Broken.avi\r\nEND}\r\n{?DUMMYS\r\nDummy=After;\r\nEND}\r\n");
  Platform::Form form{"video map", 320, 240};
  TVantor3D_Engine engine(&form, folder.Path().string());
  engine.Init(form.Handle(), 320, 240, 32);
  engine.ClearScene();
  EXPECT_TRUE(engine.LoadMap("Maps\\Video.map"));
  EXPECT_FALSE(engine.Loading);
  const std::int32_t handle = engine.Textures->FindTexture("Videos\\Broken.avi");
  ASSERT_NE(handle, -1);
  EXPECT_FALSE(engine.Textures->TextureOf(handle)->Loaded);
  EXPECT_EQ(engine.Dummies->DummyCount(), 1) << "the sections after the video were read";
  EXPECT_EQ(ZindarTest::PresentedFrame(engine).width, 320) << "frames go on";
}

}  // namespace

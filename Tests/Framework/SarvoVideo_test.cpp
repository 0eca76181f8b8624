// The video component: its published properties and rectangle, the shares and the color key, and
// playback into its frame texture on a real device, following a clock the test moves: frames in
// time, one decode per video frame however often the frame is updated, looping, keeping the last
// frame, a file that cannot be decoded; the sound track with PlayAudio, measured in what the
// sound output wrote, and how it follows the picture.
#include "Framework/SarvoVideo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "Framework/SarvoScreen.h"
#include "Platform/App/Application.h"
#include "Platform/Audio/AudioDevice.h"
#include "Platform/Gfx/GfxTexture.h"
#include "Platform/Gfx/Image.h"
#include "Support/TestEnvironment.h"
#include "Support/VideoFixture.h"
#include "Support/WaveOutput.h"

namespace {

using ZindarTest::NearFrameColor;
using ZindarTest::SolidColorVideo;
using ZindarTest::SolidColorVideoWithTone;
using ZindarTest::WaveOutput;

// Every test of this program plays into the wave writer, so what it plays can be measured.
const bool waveOutputInstalled = WaveOutput::Install();

void Wait(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

TEST(NextPowerOfTwo, IsTheSmallestPowerOfTwoAtLeastTheValue) {
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {0, 1}, {1, 1}, {2, 2}, {3, 4}, {255, 256}, {256, 256}, {480, 512}, {640, 1024}};
  for (const auto& [n, expected] : cases) EXPECT_EQ(NextPowerOfTwo(n), expected) << n;
}

TEST(SarvoVideoProperties, CreationDefaults) {
  TSarvoVideo video(nullptr);
  EXPECT_EQ(video.TransparentColor, 0u);
  EXPECT_FALSE(video.Transparent);
  EXPECT_FALSE(video.Looped);
  EXPECT_FALSE(video.PlayAudio);
  EXPECT_EQ(video.ScaleX, 1.0f);
  EXPECT_EQ(video.ScaleY, 1.0f);
  EXPECT_EQ(video.ShareX(), 1.0f);
  EXPECT_EQ(video.ShareY(), 1.0f);
  EXPECT_EQ(video.CornerColor(0), 0xFFFFFFFFu);
  EXPECT_FALSE(video.Opened());
  EXPECT_EQ(video.FrameTexture(), nullptr);
}

TEST(SarvoVideoProperties, ColorKeyIsTheOpaqueTransparentColorOnlyWhenTransparent) {
  struct Case {
    bool transparent;
    std::uint32_t color;  // red in the low byte
    std::uint32_t key;
  };
  const Case cases[] = {{false, 0, 0},
                        {true, 0, 0xFF000000u},
                        {true, 0x0000FF, 0xFFFF0000u},
                        {true, 0x123456, 0xFF563412u},
                        {false, 0x123456, 0}};
  for (const Case& c : cases) {
    TSarvoVideo video(nullptr);
    video.Transparent = c.transparent;
    video.TransparentColor = c.color;
    EXPECT_EQ(video.ColorKey(), c.key) << std::hex << c.color;
  }
}

TEST(SarvoVideoProperties, TheRectangleMovesWholeAndKeepsItsSize) {
  TSarvoVideo video(nullptr);
  video.SetWidth(100);
  video.SetHeight(50);
  video.SetX(10);
  EXPECT_EQ(video.Width(), 100);
  EXPECT_EQ(video.X(), 10.0f);
  video.SetY(-7.5f);
  EXPECT_EQ(video.Height(), 50);
  EXPECT_EQ(video.Y(), -7.5f);
  video.SetWidth(30);  // the right corners go to X + 30
  EXPECT_EQ(video.Width(), 30);
  EXPECT_EQ(video.X(), 10.0f);
}

TEST(SarvoVideoProperties, EachColorSetterPacksTheLowBytesIntoEveryCorner) {
  TSarvoVideo video(nullptr);
  video.SetRed(0x112);
  video.SetGreen(0x34);
  video.SetBlue(0x56);
  video.SetAlpha(0x178);
  for (int corner = 0; corner < 4; ++corner) EXPECT_EQ(video.CornerColor(corner), 0x78123456u);
  EXPECT_EQ(video.Red(), 0x112) << "the property keeps the value as set";
}

// A component on a real screen with a clock that the test moves.
class SarvoVideoTest : public testing::Test {
 protected:
  void SetUp() override {
    screen.SetWindow(form.Handle());
    screen.Initialize();
    ASSERT_NE(screen.Device(), nullptr);
    video = std::make_unique<TSarvoVideo>(&form);
    video->SetClock([this] { return now; });
  }
  void TearDown() override { video.reset(); }

  std::string WriteVideo(const std::string& name, const std::string& bytes) {
    folder.WriteFile(name, bytes);
    return (folder.Path() / name).string();
  }
  void OpenColors(int frameCount, int framesPerSecond = 10) {
    video->Open(WriteVideo("colors.avi", SolidColorVideo(32, 16, frameCount, framesPerSecond)));
  }
  // Whether the frame texture's texel (x, y) shows the frame of the table.
  bool TextureShows(int frame, int x = 3, int y = 3) const {
    Platform::GfxTexture* texture = video->FrameTexture();
    if (texture == nullptr) return false;
    const Platform::GfxPixels pixels = texture->ReadLevel(0);
    const std::uint8_t* texel = pixels.rgba.data() + (y * pixels.width + x) * 4;
    return texel[3] == 255 && NearFrameColor(texel[0], texel[1], texel[2], frame);
  }

  Platform::Form form{"video", 64, 48};
  TSarvoScreen screen{&form};
  ZindarTest::TempFolder folder;
  std::unique_ptr<TSarvoVideo> video;
  double now = 100;
};

TEST_F(SarvoVideoTest, FollowsTheScreenOfItsOwner) { EXPECT_EQ(video->SarvoScreen(), &screen); }

TEST_F(SarvoVideoTest, UpdateBeforeOpenDoesNothing) {
  video->UpdateFrame();
  EXPECT_FALSE(video->Opened());
  EXPECT_EQ(video->FrameTexture(), nullptr);
  video->Play();
  EXPECT_FALSE(video->Playing()) << "Play needs an opened stream";
}

TEST_F(SarvoVideoTest, A640By480VideoCoversShares0625And09375) {
  video->Open(WriteVideo("vga.avi", SolidColorVideo(640, 480, 2, 10)));
  EXPECT_EQ(video->VideoWidth(), 640);
  EXPECT_EQ(video->VideoHeight(), 480);
  EXPECT_FLOAT_EQ(video->ShareX(), 0.625f);
  EXPECT_FLOAT_EQ(video->ShareY(), 0.9375f);
  EXPECT_FALSE(video->Playing()) << "opening does not start playback";
  video->UpdateFrame();
  ASSERT_NE(video->FrameTexture(), nullptr);
  EXPECT_EQ(video->FrameTexture()->Width(), 640u) << "the texture has the video's own size";
  EXPECT_EQ(video->FrameTexture()->Height(), 480u);
  EXPECT_EQ(video->FrameTexture()->LevelCount(), 1u);
}

TEST_F(SarvoVideoTest, FramesFollowTheClockAndDecodeOncePerVideoFrame) {
  OpenColors(8);
  video->Play();
  struct Step {
    double seconds;  // playback position
    int frame;
  };
  const Step steps[] = {{0.0, 0}, {0.05, 0}, {0.1, 1}, {0.19, 1}, {0.35, 3}, {0.7, 7}};
  for (const Step& step : steps) {
    now = 100 + step.seconds;
    for (int bind = 0; bind < 5; ++bind) video->UpdateFrame();
    EXPECT_TRUE(TextureShows(step.frame)) << step.seconds;
    EXPECT_NEAR(video->FrameTime(), step.frame * 0.1, 1e-9) << step.seconds;
    // The decoder holds the frame ahead of the frame shown and has decoded the one after it.
    EXPECT_EQ(video->DecodedFrames(), std::min(step.frame + 3, 8)) << step.seconds;
  }
  EXPECT_EQ(video->UploadedFrames(), 4) << "one conversion per frame change, not per update";
}

TEST_F(SarvoVideoTest, AStoppedVideoHoldsItsPositionAndPlayGoesOn) {
  OpenColors(8);
  video->Play();
  now = 100.25;
  video->UpdateFrame();
  video->Stop();
  now = 105;
  video->UpdateFrame();
  EXPECT_TRUE(TextureShows(2));
  video->Play();
  now = 105.1;
  video->UpdateFrame();
  EXPECT_TRUE(TextureShows(3)) << "playback goes on from 0.25 s";
}

TEST_F(SarvoVideoTest, ALoopedVideoContinuesFromTheStart) {
  OpenColors(4);
  video->Looped = true;
  video->Play();
  now = 100.35;
  video->UpdateFrame();
  EXPECT_TRUE(TextureShows(3));
  now = 100.45;  // past the end of the last frame at 0.4 s
  video->UpdateFrame();
  EXPECT_TRUE(video->Playing());
  EXPECT_TRUE(TextureShows(0));
  now = 100.55;
  video->UpdateFrame();
  EXPECT_TRUE(TextureShows(1));
  now = 100 + 40 * 0.4 + 0.25;  // many loops later
  video->UpdateFrame();
  EXPECT_TRUE(TextureShows(2));
}

TEST_F(SarvoVideoTest, AnUnloopedVideoStopsOnItsLastFrame) {
  OpenColors(4);
  video->Play();
  now = 100.35;
  video->UpdateFrame();
  now = 101;
  video->UpdateFrame();
  EXPECT_FALSE(video->Playing());
  EXPECT_TRUE(video->Opened());
  EXPECT_TRUE(TextureShows(3));
  now = 110;
  video->UpdateFrame();
  EXPECT_TRUE(TextureShows(3)) << "later updates keep the last frame";
}

ZindarTest::FrameColor BlackAndRed(int frame) {
  return frame == 0 ? ZindarTest::FrameColor{0, 0, 0} : ZindarTest::FrameColor{230, 40, 40};
}

TEST_F(SarvoVideoTest, TheColorKeyMakesTexelsOfTheTransparentColorTransparentBlack) {
  video->Transparent = true;
  video->TransparentColor = 0;  // black
  video->Open(WriteVideo("keyed.avi", SolidColorVideo(32, 16, 2, 10, BlackAndRed)));
  video->Play();
  video->UpdateFrame();
  Platform::GfxPixels pixels = video->FrameTexture()->ReadLevel(0);
  EXPECT_EQ(Platform::ImageTexel(pixels, 5, 5), 0x00000000u);
  video->FrameTexture()->GlName();
  EXPECT_FALSE(video->FrameTexture()->Opaque()) << "keyed texels are drawn blended";
  now = 100.1;
  video->UpdateFrame();
  pixels = video->FrameTexture()->ReadLevel(0);
  EXPECT_EQ(Platform::ImageTexel(pixels, 5, 5) >> 24, 0xFFu) << "other colors stay opaque";
  video->FrameTexture()->GlName();
  EXPECT_TRUE(video->FrameTexture()->Opaque());
  for (std::size_t at = 3; at < pixels.rgba.size(); at += 4) {
    ASSERT_EQ(pixels.rgba[at], 255) << "texel " << at / 4 << " of a texture drawn as opaque";
  }
}

TEST_F(SarvoVideoTest, ADeviceResetMakesTheFrameTextureAgainWithTheFrameShown) {
  OpenColors(4);
  video->Play();
  now = 100.15;
  video->UpdateFrame();
  video->ReleaseResources();
  EXPECT_EQ(video->FrameTexture(), nullptr);
  video->InitResources();
  EXPECT_TRUE(TextureShows(1));
}

TEST_F(SarvoVideoTest, AFileThatCannotBeDecodedRaisesTheComponentsError) {
  const std::string names[] = {WriteVideo("broken.avi", "RIFF\x10\0\0\0AVI junk"),
                               (folder.Path() / "missing.avi").string()};
  for (const std::string& name : names) {
    try {
      video->Open(name);
      ADD_FAILURE() << name;
    } catch (const ESarvoVideoError& error) {
      EXPECT_EQ(std::string(error.what()), "Error loading video: " + name);
    }
    EXPECT_FALSE(video->Opened());
  }
}

// The sound track's tone peaks at this on both channels.
constexpr int kTonePeak = 20000;

class SarvoVideoSoundTest : public SarvoVideoTest {
 protected:
  // A video of 32 x 16 at 10 frames per second with the tone as sound track.
  void OpenTone(int frameCount) {
    video->Open(WriteVideo("tone.avi", SolidColorVideoWithTone(32, 16, frameCount, 10, kTonePeak)));
  }
  // The samples the sound output wrote while `run` ran. The output is open throughout, and closes
  // (writing out its file) once `run` has destroyed the component.
  template <typename Run>
  std::vector<std::int16_t> Played(Run run) {
    std::filesystem::remove(WaveOutput::File());
    {
      const std::shared_ptr<Platform::AudioDevice> output = Platform::AudioDevice::Shared();
      run();
      video.reset();
    }
    return WaveOutput::Samples();
  }
  static int Peak(const std::vector<std::int16_t>& samples, std::size_t from = 0) {
    int peak = 0;
    for (std::size_t at = from; at < samples.size(); ++at)
      peak = std::max(peak, std::abs(int(samples[at])));
    return peak;
  }
  // Waits a bounded time for the sound track to reach its end on its own.
  void WaitForTheSoundToEnd() {
    for (int i = 0; i < 300 && video->SoundPlaying(); ++i) Wait(10);
  }
};

TEST_F(SarvoVideoSoundTest, TheSoundTrackPlaysOnlyWithPlayAudio) {
  for (const bool playAudio : {true, false}) {
    if (!video) video = std::make_unique<TSarvoVideo>(&form);
    const std::vector<std::int16_t> samples = Played([&] {
      video->PlayAudio = playAudio;
      OpenTone(10);
      EXPECT_EQ(video->HasSound(), playAudio);
      video->Play();
      Wait(300);
    });
    EXPECT_GT(samples.size(), 44100u / 10) << "the output ran for a tenth of a second at least";
    if (playAudio) {
      // A stereo track reaches the stereo output as it is.
      EXPECT_NEAR(Peak(samples), kTonePeak, kTonePeak * 0.02) << "at full volume";
    } else {
      EXPECT_LT(Peak(samples), 50) << "the track is not played";
    }
  }
}

TEST_F(SarvoVideoSoundTest, StopSilencesTheSoundAndPlayGoesOnAtThePlaybackPosition) {
  video->PlayAudio = true;
  const std::vector<std::int16_t> samples = Played([&] {
    OpenTone(10);
    video->Play();
    Wait(200);
    now = 100.3;
    video->Stop();
    EXPECT_FALSE(video->SoundPlaying());
    video->Play();
    EXPECT_TRUE(video->SoundPlaying());
    EXPECT_GE(video->SoundPosition(), 0.3 - 0.01) << "the sound starts where the picture is";
    EXPECT_LT(video->SoundPosition(), 0.45);
    video->Stop();
    Wait(300);
  });
  EXPECT_GT(Peak(samples), kTonePeak / 2);
  // The last tenth of a second, long after the stop.
  ASSERT_GT(samples.size(), 4410u * 2);
  EXPECT_LT(Peak(samples, samples.size() - 4410 * 2), 50);
}

TEST_F(SarvoVideoSoundTest, ALoopedVideoStartsItsSoundAgainAndAnUnloopedOneStopsIt) {
  video->PlayAudio = true;
  OpenTone(4);  // 0.4 s
  video->Looped = true;
  video->Play();
  WaitForTheSoundToEnd();
  ASSERT_FALSE(video->SoundPlaying()) << "the track ended before the picture did";
  now = 100.45;
  video->UpdateFrame();
  EXPECT_TRUE(TextureShows(0));
  EXPECT_TRUE(video->SoundPlaying()) << "the loop started the sound again";
  EXPECT_LT(video->SoundPosition(), 0.2);

  video->Looped = false;
  now = 101;
  video->UpdateFrame();
  EXPECT_FALSE(video->Playing());
  EXPECT_FALSE(video->SoundPlaying()) << "the end of the picture stops the sound";
}

TEST_F(SarvoVideoSoundTest, AVideoWithoutASoundTrackPlaysItsPictureSilently) {
  video->PlayAudio = true;
  const std::vector<std::int16_t> samples = Played([&] {
    OpenColors(4);
    EXPECT_TRUE(video->Opened());
    EXPECT_FALSE(video->HasSound());
    video->Play();
    video->UpdateFrame();
    EXPECT_TRUE(TextureShows(0));
    now = 100.15;
    video->UpdateFrame();
    EXPECT_TRUE(TextureShows(1));
    Wait(100);
  });
  EXPECT_LT(Peak(samples), 50);
}

TEST_F(SarvoVideoSoundTest, ASecondOpenReplacesTheSoundAndDestroyingStopsIt) {
  video->PlayAudio = true;
  OpenTone(10);
  video->Play();
  Wait(50);
  OpenTone(4);
  EXPECT_TRUE(video->HasSound());
  EXPECT_FALSE(video->SoundPlaying()) << "the new track waits for Play";
  video->Play();
  Wait(50);
  OpenColors(4);
  EXPECT_FALSE(video->HasSound()) << "a file without a track leaves none of the one before";
  OpenTone(10);
  video->Play();
  Wait(50);
  video.reset();  // with the sound running
}

}  // namespace

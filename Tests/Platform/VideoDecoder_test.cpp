// The video decoder: a video made in the test, decoded frame by frame one frame ahead (the frame
// after it on the decoder's own thread), converted into A8B8G8R8 texels, rewound; bytes that are
// no video raise the media error.
#include "Platform/Media/VideoDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "Support/MemoryFile.h"
#include "Support/VideoFixture.h"

namespace {

using Platform::VideoDecoder;
using ZindarTest::FileOfBytes;
using ZindarTest::NearFrameColor;
using ZindarTest::SolidColorVideo;

// Whether the texel at (x, y) of A8B8G8R8 texels (red first) shows the frame's color.
bool TexelShowsFrame(const std::vector<std::uint8_t>& texels, int pitch, int x, int y, int frame) {
  const std::uint8_t* texel = texels.data() + y * pitch + x * 4;
  return texel[3] == 255 && NearFrameColor(texel[0], texel[1], texel[2], frame);
}

TEST(VideoDecoder, DecodesEveryFrameOnceWithItsTime) {
  VideoDecoder decoder(FileOfBytes(SolidColorVideo(64, 48, 8, 10)));
  EXPECT_EQ(decoder.Width(), 64);
  EXPECT_EQ(decoder.Height(), 48);
  EXPECT_DOUBLE_EQ(decoder.FrameDuration(), 0.1);
  EXPECT_EQ(decoder.FrameTime(), -1) << "nothing shown before the first advance";
  std::vector<std::uint8_t> texels(64 * 48 * 4);
  EXPECT_FALSE(decoder.ConvertFrame(texels.data(), 64 * 4));
  for (int frame = 0; frame < 8; ++frame) {
    ASSERT_TRUE(decoder.HasNextFrame()) << frame;
    EXPECT_NEAR(decoder.NextFrameTime(), frame * 0.1, 1e-9);
    ASSERT_TRUE(decoder.Advance());
    EXPECT_NEAR(decoder.FrameTime(), frame * 0.1, 1e-9);
    ASSERT_TRUE(decoder.ConvertFrame(texels.data(), 64 * 4));
    EXPECT_TRUE(TexelShowsFrame(texels, 64 * 4, 0, 0, frame)) << frame;
    EXPECT_TRUE(TexelShowsFrame(texels, 64 * 4, 63, 47, frame)) << frame;
  }
  EXPECT_FALSE(decoder.HasNextFrame());
  EXPECT_FALSE(decoder.Advance()) << "the last frame stays shown";
  EXPECT_NEAR(decoder.FrameTime(), 0.7, 1e-9);
  EXPECT_EQ(decoder.DecodedFrames(), 8);
}

TEST(VideoDecoder, ConvertsIntoRowsOfTheGivenPitch) {
  VideoDecoder decoder(FileOfBytes(SolidColorVideo(32, 16, 2, 10)));
  decoder.Advance();
  const int pitch = 32 * 4 + 64;
  std::vector<std::uint8_t> texels(static_cast<std::size_t>(pitch) * 16, 0x11);
  ASSERT_TRUE(decoder.ConvertFrame(texels.data(), pitch));
  EXPECT_TRUE(TexelShowsFrame(texels, pitch, 31, 15, 0));
  EXPECT_EQ(texels[32 * 4], 0x11) << "the bytes after a row's texels are left alone";
}

// libswscale writes rows in blocks of texels; a width of part of a block must not write past the
// end of rows packed tightly, as a frame texture's are.
TEST(VideoDecoder, ConvertsEveryWidthWithinItsRows) {
  constexpr std::size_t kGuard = 256;
  for (const int width : {2, 14, 24, 30, 40, 62, 32, 64}) {
    VideoDecoder decoder(FileOfBytes(SolidColorVideo(width, 16, 1, 10)));
    ASSERT_TRUE(decoder.Advance()) << width;
    const std::size_t used = static_cast<std::size_t>(width) * 16 * 4;
    std::vector<std::uint8_t> texels(used + kGuard, 0xA5);
    ASSERT_TRUE(decoder.ConvertFrame(texels.data(), width * 4));
    EXPECT_TRUE(TexelShowsFrame(texels, width * 4, width - 1, 15, 0)) << width;
    EXPECT_EQ(std::count(texels.begin() + static_cast<std::ptrdiff_t>(used), texels.end(), 0xA5),
              static_cast<std::ptrdiff_t>(kGuard))
        << width << ": written past the last row";
  }
}

TEST(VideoDecoder, RewindDecodesTheFirstFrameAheadAgain) {
  VideoDecoder decoder(FileOfBytes(SolidColorVideo(32, 16, 5, 10)));
  while (decoder.Advance()) {
  }
  decoder.Rewind();
  ASSERT_TRUE(decoder.HasNextFrame());
  EXPECT_NEAR(decoder.NextFrameTime(), 0.0, 1e-9);
  EXPECT_NEAR(decoder.FrameTime(), 0.4, 1e-9) << "the frame shown stays until the next advance";
  ASSERT_TRUE(decoder.Advance());
  std::vector<std::uint8_t> texels(32 * 16 * 4);
  decoder.ConvertFrame(texels.data(), 32 * 4);
  EXPECT_TRUE(TexelShowsFrame(texels, 32 * 4, 5, 5, 0));
}

// A long run of advances and rewinds, in an order no player would keep to, against what a decode
// on the caller's thread gives: each answer, the frame converted, and the count of decodes, with
// the frame after the frame ahead already decoded by the decoder's thread.
TEST(VideoDecoder, AdvancesAndRewindsAnswerAsTheStreamIs) {
  constexpr int kFrames = 9;
  VideoDecoder decoder(FileOfBytes(SolidColorVideo(32, 16, kFrames, 10)));
  std::vector<std::uint8_t> texels(32 * 16 * 4);
  std::minstd_rand pick(12);
  int ahead = 0;  // the frame ahead; kFrames once the stream has ended
  int shown = -1;
  std::int64_t earlierPasses = 0;  // decodes of the passes before the last rewind
  for (int step = 0; step < 400; ++step) {
    if (pick() % 5 == 0) {
      earlierPasses += std::min(ahead + 2, kFrames);
      decoder.Rewind();
      ahead = 0;
    } else {
      EXPECT_EQ(decoder.Advance(), ahead < kFrames) << step;
      if (ahead < kFrames) shown = ahead++;
    }
    ASSERT_EQ(decoder.HasNextFrame(), ahead < kFrames) << step;
    if (ahead < kFrames) {
      EXPECT_NEAR(decoder.NextFrameTime(), ahead * 0.1, 1e-9) << step;
    }
    EXPECT_NEAR(decoder.FrameTime(), shown < 0 ? -1 : shown * 0.1, 1e-9) << step;
    if (shown >= 0) {
      ASSERT_TRUE(decoder.ConvertFrame(texels.data(), 32 * 4)) << step;
      EXPECT_TRUE(TexelShowsFrame(texels, 32 * 4, 17, 9, shown)) << step;
    }
    // Read now and then only, so that the other answers are also read with a decode in flight.
    if (step % 7 == 0) {
      EXPECT_EQ(decoder.DecodedFrames(), earlierPasses + std::min(ahead + 2, kFrames)) << step;
    }
  }
}

// Decoders dropped with the frame after the frame ahead still decoding (right after opening or
// an advance) or with the stream ended end their thread without touching freed frames.
TEST(VideoDecoder, ADecoderDroppedWhileItDecodesEndsCleanly) {
  const std::string video = SolidColorVideo(64, 48, 4, 10);
  for (int advances = 0; advances <= 4; ++advances) {
    for (int round = 0; round < 10; ++round) {
      VideoDecoder decoder(FileOfBytes(video));
      for (int i = 0; i < advances; ++i) ASSERT_TRUE(decoder.Advance());
    }
  }
}

// A file cut short in the chunk of its seventh frame (and so without its index): the six whole
// frames are shown in order, then the stream ends when the decoder's thread runs out of packets,
// as at the end of a whole file.
TEST(VideoDecoder, AStreamCutShortEndsAfterItsLastWholeFrame) {
  const std::string video = SolidColorVideo(32, 16, 12, 10);
  const std::size_t cut = ZindarTest::FrameChunkOffset(video, 6);
  ASSERT_NE(cut, std::string::npos);
  VideoDecoder decoder(FileOfBytes(video.substr(0, cut + 12)));
  int shown = 0;
  while (decoder.Advance()) {
    EXPECT_NEAR(decoder.FrameTime(), shown * 0.1, 1e-9);
    ++shown;
    ASSERT_LE(shown, 12);
  }
  EXPECT_EQ(shown, 6);
  EXPECT_FALSE(decoder.HasNextFrame());
  EXPECT_EQ(decoder.DecodedFrames(), 6);
  decoder.Rewind();
  EXPECT_TRUE(decoder.HasNextFrame()) << "the part before the cut plays again";
  EXPECT_NEAR(decoder.NextFrameTime(), 0.0, 1e-9);
}

// Each decode reads only a few frames' worth: a stream whose frames stop before a terabyte of
// zeros ends after its last frame and starts again, instead of searching the zeros for more.
TEST(VideoDecoder, AStreamFollowedByAHugeRunOfJunkEndsAfterItsLastFrame) {
  const std::string video = SolidColorVideo(32, 16, 12, 10);
  const std::size_t cut = ZindarTest::FrameChunkOffset(video, 3);
  ASSERT_NE(cut, std::string::npos);
  ZindarTest::MemoryFile file(video.substr(0, cut));
  file.ExtendTo(std::uint64_t{1} << 40);
  VideoDecoder decoder(file.Open());
  for (int round = 0; round < 2; ++round) {
    int shown = 0;
    while (decoder.Advance()) ASSERT_LE(++shown, 12);
    EXPECT_EQ(shown, 3) << round;
    decoder.Rewind();
  }
}

TEST(VideoDecoder, BytesWithoutAVideoRaiseTheMediaError) {
  const std::string video = SolidColorVideo(32, 16, 4, 10);
  const std::string wide = SolidColorVideo(4098, 16, 1, 10);
  ASSERT_FALSE(wide.empty()) << "the encoder takes it; the decoder refuses it";
  const std::string cases[] = {
      "",
      "RIFF\x10\0\0\0AVI LIST",
      std::string(4096, '\x55'),
      video.substr(0, video.size() / 8),  // a header without any frame
      wide,                               // too wide for a frame texture
  };
  for (const std::string& bytes : cases) {
    EXPECT_THROW(VideoDecoder{FileOfBytes(bytes)}, Platform::MediaError) << bytes.size();
  }
  try {
    VideoDecoder{FileOfBytes(wide)};
  } catch (const Platform::MediaError& error) {
    EXPECT_STREQ(error.what(), "the video is too large");
  }
}

}  // namespace

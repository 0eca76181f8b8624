// The audio decoder refuses rates no recording has, and over a file whose sound track stops
// before a terabyte of zeros each decode reads only so much, so the stream ends after its last
// samples, and starts again after a seek, instead of searching the zeros for more.
#include "Platform/Media/AudioDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Support/MemoryFile.h"
#include "Support/VideoFixture.h"
#include "Support/WaveFixture.h"

namespace {

using Platform::AudioDecoder;

// Every frame the decoder answers until it reports the end.
std::size_t ReadToTheEnd(AudioDecoder& decoder) {
  std::vector<std::int16_t> samples(4096 * AudioDecoder::kChannels);
  std::size_t total = 0;
  for (std::size_t frames; (frames = decoder.Read(samples)) > 0;) total += frames;
  return total;
}

// A rate that a few header bytes claim is checked before the resampler is made for it.
TEST(AudioDecoder, RatesBeyondAnyRecordingAreRefused) {
  const struct {
    std::uint32_t rate;
    bool opens;
  } cases[] = {{8000, true}, {384000, true}, {384001, false}, {1936269120, false}};
  for (const auto& c : cases) {
    const std::string wave = ZindarTest::Riff(
        ZindarTest::Chunk("fmt ", ZindarTest::FormatBody(1, 16, c.rate)) +
        ZindarTest::Chunk("data", ZindarTest::ToneSamples(0.5f, 8000, 1, 440, 1000)));
    if (c.opens) {
      EXPECT_NO_THROW(AudioDecoder{ZindarTest::FileOfBytes(wave)}) << c.rate;
    } else {
      EXPECT_THROW(AudioDecoder{ZindarTest::FileOfBytes(wave)}, Platform::MediaError) << c.rate;
    }
  }
}

TEST(AudioDecoder, ATrackFollowedByAHugeRunOfJunkEndsAfterItsLastSamples) {
  const std::string video = ZindarTest::SolidColorVideoWithTone(32, 16, 20, 10, 8000);
  const std::size_t cut = ZindarTest::FrameChunkOffset(video, 5);
  ASSERT_NE(cut, std::string::npos);
  ZindarTest::MemoryFile file(video.substr(0, cut));
  file.ExtendTo(std::uint64_t{1} << 40);
  AudioDecoder decoder(file.Open());
  const std::size_t heard = ReadToTheEnd(decoder);
  EXPECT_GT(heard, 0u);
  EXPECT_LT(heard, 2u * AudioDecoder::kSampleRate) << "less than the two seconds before the cut";
  decoder.Seek(0);
  EXPECT_EQ(ReadToTheEnd(decoder), heard);
}

}  // namespace

// Fuzz target: bytes as a media file into the music decoder: opening, reading samples, a seek
// and reading again, a few blocks each; the media error is the one error it may raise, and a read
// never answers more frames than it was given room for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "Fuzz/QuietFFmpeg.h"
#include "Platform/Media/AudioDecoder.h"
#include "Support/MemoryFile.h"

namespace {

void ReadBlocks(Platform::AudioDecoder& decoder, int blocks) {
  std::vector<std::int16_t> samples(4096 * Platform::AudioDecoder::kChannels);
  for (int block = 0; block < blocks; ++block) {
    const std::size_t frames = decoder.Read(samples);
    if (frames > samples.size() / Platform::AudioDecoder::kChannels) std::abort();
    if (frames == 0) return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    Platform::AudioDecoder decoder(
        ZindarTest::FileOfBytes({reinterpret_cast<const char*>(data), size}));
    ReadBlocks(decoder, 16);
    decoder.Seek(decoder.Duration() / 2);
    ReadBlocks(decoder, 4);
    decoder.Seek(0);
    ReadBlocks(decoder, 4);
  } catch (const Platform::MediaError&) {
  }
  return 0;
}

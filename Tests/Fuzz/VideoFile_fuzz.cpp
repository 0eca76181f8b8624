// Fuzz target: bytes as a media file into the video decoder: opening, showing and converting
// frames, a rewind and a few frames more; the media error is the one error it may raise, and an
// opened video has a size within the limit whose frames convert into that many texels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "Fuzz/QuietFFmpeg.h"
#include "Platform/Media/VideoDecoder.h"
#include "Support/MemoryFile.h"

namespace {

void ShowFrames(Platform::VideoDecoder& decoder, std::vector<std::uint8_t>& texels, int frames) {
  for (int frame = 0; frame < frames && decoder.Advance(); ++frame)
    decoder.ConvertFrame(texels.data(), decoder.Width() * 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    Platform::VideoDecoder decoder(
        ZindarTest::FileOfBytes({reinterpret_cast<const char*>(data), size}));
    if (decoder.Width() <= 0 || decoder.Height() <= 0 || decoder.Width() > 4096 ||
        decoder.Height() > 4096)
      std::abort();
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(decoder.Width()) *
                                     static_cast<std::size_t>(decoder.Height()) * 4);
    ShowFrames(decoder, texels, 16);
    decoder.Rewind();
    ShowFrames(decoder, texels, 4);
  } catch (const Platform::MediaError&) {
  }
  return 0;
}

// Fuzz target: bytes as a media file into the video decoder: opening, showing and converting
// frames, a rewind and a few frames more; the media error is the one error it may raise, and an
// opened video has a size within the limit whose frames convert into that many texels, not one
// byte past them.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "Fuzz/QuietFFmpeg.h"
#include "Platform/Media/VideoDecoder.h"
#include "Support/MemoryFile.h"

namespace {

constexpr std::size_t kGuardBytes = 256;
constexpr std::uint8_t kGuard = 0xA5;

// Converts into tightly packed rows followed by guard bytes, which no conversion may touch.
void ShowFrames(Platform::VideoDecoder& decoder, std::vector<std::uint8_t>& texels, int frames) {
  const auto guard = texels.begin() + static_cast<std::ptrdiff_t>(texels.size() - kGuardBytes);
  for (int frame = 0; frame < frames && decoder.Advance(); ++frame) {
    std::fill(guard, texels.end(), kGuard);
    decoder.ConvertFrame(texels.data(), decoder.Width() * 4);
    if (std::count(guard, texels.end(), kGuard) != static_cast<std::ptrdiff_t>(kGuardBytes))
      std::abort();
  }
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
                                         static_cast<std::size_t>(decoder.Height()) * 4 +
                                     kGuardBytes);
    ShowFrames(decoder, texels, 16);
    decoder.Rewind();
    ShowFrames(decoder, texels, 4);
  } catch (const Platform::MediaError&) {
  }
  return 0;
}

// Layout: "RIFF" size "WAVE", a 16-byte "fmt " chunk (PCM, channels, rate, byte rate, block
// align, bits), then the "data" chunk; every number little-endian.
#include "WavFile.h"

namespace DataGen {

namespace {

constexpr std::uint16_t kPcmFormat = 1;
constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBitsPerSample = 16;
constexpr std::uint32_t kFormatChunkBytes = 16;

// The array holds four characters and a terminating zero; only the four are written.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  out.insert(out.end(), tag, tag + 4);
}

// Lowest byte first: 22050 is 0x5622, so two bytes come out as 22 56 in hex.
void PutLittle(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav(const PcmSound& sound) {
  const std::uint32_t blockAlign = kChannels * kBitsPerSample / 8;
  const auto dataBytes = static_cast<std::uint32_t>(sound.samples.size() * blockAlign);
  const auto sampleRate = static_cast<std::uint32_t>(sound.sampleRate);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // Counts what follows this field: 4 for the WAVE tag, 24 for the format chunk, 8 plus the data.
  // A hundred samples make 200 data bytes, a size of 236 and a file of 244.
  PutLittle(out, 4 + (8 + kFormatChunkBytes) + (8 + dataBytes), 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLittle(out, kFormatChunkBytes, 4);
  PutLittle(out, kPcmFormat, 2);
  PutLittle(out, kChannels, 2);
  PutLittle(out, sampleRate, 4);
  PutLittle(out, sampleRate * blockAlign, 4);
  PutLittle(out, blockAlign, 2);
  PutLittle(out, kBitsPerSample, 2);
  PutTag(out, "data");
  PutLittle(out, dataBytes, 4);
  // Going through the unsigned 16-bit type keeps the two's complement pattern: -2 becomes 0xFFFE,
  // stored as FE FF.
  for (const std::int16_t sample : sound.samples)
    PutLittle(out, static_cast<std::uint16_t>(sample), 2);
  return out;
}

}  // namespace DataGen

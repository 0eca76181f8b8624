// WAV file images built in code for the sound tests: chunks put together one by one, so that a
// test can also make broken files, and a plain PCM tone.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

namespace ZindarTest {

inline std::string LittleEndian(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
  return out;
}

// A chunk: its tag, the size it claims (by default the body's) and the body.
inline std::string Chunk(const std::string& tag, const std::string& body,
                         std::int64_t claimedSize = -1) {
  const auto size = claimedSize < 0 ? body.size() : static_cast<std::size_t>(claimedSize);
  std::string out = tag + LittleEndian(static_cast<std::uint32_t>(size), 4) + body;
  if (body.size() % 2) out += '\0';
  return out;
}

inline std::string FormatBody(int channels, int bits, std::uint32_t rate, int tag = 1) {
  const int block = channels * bits / 8;
  return LittleEndian(tag, 2) + LittleEndian(channels, 2) + LittleEndian(rate, 4) +
         LittleEndian(rate * block, 4) + LittleEndian(block, 2) + LittleEndian(bits, 2);
}

inline std::string Riff(const std::string& chunks) {
  return "RIFF" + LittleEndian(static_cast<std::uint32_t>(4 + chunks.size()), 4) + "WAVE" + chunks;
}

// seconds of a sine tone, 16-bit, at the given peak (0 to 32767), on every channel.
inline std::string ToneSamples(float seconds, std::uint32_t rate, int channels, float hertz,
                               int peak) {
  std::string out;
  const auto count = static_cast<std::size_t>(seconds * static_cast<float>(rate));
  for (std::size_t i = 0; i < count; ++i) {
    const auto value = static_cast<std::int16_t>(
        std::lround(peak * std::sin(2 * 3.14159265 * hertz * double(i) / double(rate))));
    for (int c = 0; c < channels; ++c) out += LittleEndian(static_cast<std::uint16_t>(value), 2);
  }
  return out;
}

inline std::string ToneWave(float seconds, std::uint32_t rate = 22050, int channels = 1,
                            int peak = 20000) {
  return Riff(Chunk("fmt ", FormatBody(channels, 16, rate)) +
              Chunk("data", ToneSamples(seconds, rate, channels, 440, peak)));
}

}  // namespace ZindarTest

// Image files that the decoders must refuse, built byte by byte: headers that declare more
// texels than their bytes can hold, and a JPEG whose table segment is shorter than its table.
// Each name carries the extension the texture manager loads it by.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ZindarTest {

struct BrokenImageFile {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::string reason;  // a word of the decoder's reason for refusing it
};

namespace BrokenImageBytes {

using Bytes = std::vector<std::uint8_t>;

inline void PutLittle(Bytes& bytes, std::uint32_t value, int count) {
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void PutBig(Bytes& bytes, std::uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An 18-byte TGA header of 32-bit texels, top row first.
inline Bytes TgaHeader(std::uint8_t imageType, std::uint32_t width, std::uint32_t height) {
  Bytes file{0, 0, imageType};
  file.resize(12, 0);
  PutLittle(file, width, 2);
  PutLittle(file, height, 2);
  file.push_back(32);
  file.push_back(0x28);
  return file;
}

// A 54-byte BMP header of 24-bit texels, followed by `extra` zero bytes.
inline Bytes BmpHeader(std::uint32_t width, std::uint32_t height, std::size_t extra) {
  Bytes file{'B', 'M'};
  PutLittle(file, static_cast<std::uint32_t>(54 + extra), 4);
  PutLittle(file, 0, 4);
  PutLittle(file, 54, 4);
  PutLittle(file, 40, 4);
  PutLittle(file, width, 4);
  PutLittle(file, height, 4);
  PutLittle(file, 1, 2);
  PutLittle(file, 24, 2);
  file.resize(54 + extra, 0);
  return file;
}

// SOI and a baseline frame of one component, then the given segments.
inline Bytes JpegFrame(std::uint16_t width, std::uint16_t height, const Bytes& after) {
  Bytes file{0xFF, 0xD8, 0xFF, 0xC0, 0x00, 0x0B, 0x08};
  PutBig(file, height, 2);
  PutBig(file, width, 2);
  file.insert(file.end(), {0x01, 0x01, 0x11, 0x00});
  file.insert(file.end(), after.begin(), after.end());
  return file;
}

inline std::uint32_t Crc32(const Bytes& bytes, std::size_t from) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = from; i < bytes.size(); ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

inline void PutPngChunk(Bytes& file, const char* type, const Bytes& data) {
  PutBig(file, static_cast<std::uint32_t>(data.size()), 4);
  const std::size_t start = file.size();
  file.insert(file.end(), type, type + 4);
  file.insert(file.end(), data.begin(), data.end());
  PutBig(file, Crc32(file, start), 4);
}

// An RGBA PNG of the size whose texel data is one short deflate stream.
inline Bytes PngOfSize(std::uint32_t width, std::uint32_t height) {
  Bytes file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutBig(header, width, 4);
  PutBig(header, height, 4);
  header.insert(header.end(), {8, 6, 0, 0, 0});
  PutPngChunk(file, "IHDR", header);
  PutPngChunk(file, "IDAT", {0x78, 0x9C, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01});
  PutPngChunk(file, "IEND", {});
  return file;
}

}  // namespace BrokenImageBytes

inline std::vector<BrokenImageFile> BrokenImageFiles() {
  using namespace BrokenImageBytes;
  Bytes cutTga = TgaHeader(2, 64, 64);
  cutTga.resize(21, 0x7F);
  const Bytes eoi{0xFF, 0xD9};
  return {
      // The quantization segment says 2 bytes; its table needs 65.
      {"ShortTable.jpg", JpegFrame(16, 16, {0xFF, 0xDB, 0x00, 0x04, 0x00, 0x00}), "broken"},
      {"CutTexels.tga", cutTga, "short"},
      {"HugeRunLength.tga", TgaHeader(10, 16384, 16384), "range"},
      {"LargeRunLength.tga", TgaHeader(10, 4096, 4096), "short"},
      {"Wide.bmp", BmpHeader(833, 1051, 0), "short"},
      {"Huge.bmp", BmpHeader(13311, 12612, 193), "range"},
      {"Large.png", PngOfSize(4096, 4096), "short"},
      {"Large.jpg", JpegFrame(4096, 4096, eoi), "short"},
  };
}

}  // namespace ZindarTest

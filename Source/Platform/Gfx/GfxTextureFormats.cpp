// Texel formats: their byte layouts, conversion to and from packed ARGB, and their GL upload.
#include <algorithm>
#include <cstring>

#include "Platform/Gfx/GfxTexture.h"
#include "Platform/Gfx/GfxTextureGl.h"

namespace Platform {
namespace {

std::uint32_t ReadLittle(const std::uint8_t* bytes, std::uint32_t count) {
  std::uint32_t value = 0;
  for (std::uint32_t i = 0; i < count; ++i) value |= std::uint32_t{bytes[i]} << (8 * i);
  return value;
}

void WriteLittle(std::uint32_t value, std::uint32_t count, std::uint8_t* bytes) {
  for (std::uint32_t i = 0; i < count; ++i) bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Widens a channel of 4 to 7 bits to 8 by repeating its top bits, so full scale stays 255.
std::uint8_t Widen(std::uint32_t value, int bits) {
  return static_cast<std::uint8_t>((value << (8 - bits)) | (value >> (2 * bits - 8)));
}

std::uint32_t Narrow(std::uint32_t channel, int bits) {
  const std::uint32_t top = (1u << bits) - 1;
  return (channel * top + 127) / 255;
}

// Packed ARGB with red and blue exchanged, which is what a word of A8B8G8R8 holds.
std::uint32_t SwapRedAndBlue(std::uint32_t value) {
  return (value & 0xFF00FF00u) | ((value >> 16) & 0xFF) | ((value & 0xFF) << 16);
}

// The AND of `count` little-endian words of `Word` from `data`.
template <typename Word>
Word AndOfWords(const std::uint8_t* data, std::size_t count) {
  Word all = static_cast<Word>(~Word{0});
  for (std::size_t at = 0; at < count; ++at) {
    Word word;
    std::memcpy(&word, data + at * sizeof(Word), sizeof(Word));
    all &= word;
  }
  return all;
}

// Whether every little-endian word of `Word` in `bytes` has all bits of `alphaMask` set. Whole
// blocks of a fixed size are ANDed in a loop the compiler vectorizes, so a frame-sized level is
// checked at memory speed, and the first block with a texel short of full alpha ends the look.
template <typename Word>
bool AllWordsHaveBits(const std::vector<std::uint8_t>& bytes, Word alphaMask) {
  constexpr std::size_t kBlockWords = 1024;
  const std::size_t words = bytes.size() / sizeof(Word);
  const std::uint8_t* data = bytes.data();
  std::size_t at = 0;
  for (; at + kBlockWords <= words; at += kBlockWords) {
    if ((AndOfWords<Word>(data + at * sizeof(Word), kBlockWords) & alphaMask) != alphaMask)
      return false;
  }
  return (AndOfWords<Word>(data + at * sizeof(Word), words - at) & alphaMask) == alphaMask;
}

}  // namespace

std::uint32_t GfxTexelBytes(GfxFormat format) {
  switch (format) {
    case GfxFormat::A8R8G8B8:
    case GfxFormat::X8R8G8B8:
    case GfxFormat::A8B8G8R8: return 4;
    case GfxFormat::R8G8B8: return 3;
    case GfxFormat::R5G6B5:
    case GfxFormat::A4R4G4B4: return 2;
    default: return 0;
  }
}

bool GfxIsTextureFormat(GfxFormat format) { return GfxTexelBytes(format) != 0; }

bool GfxFormatHasAlpha(GfxFormat format) {
  return format == GfxFormat::A8R8G8B8 || format == GfxFormat::A4R4G4B4 ||
         format == GfxFormat::A8B8G8R8;
}

bool GfxAllTexelsOpaque(GfxFormat format, const std::vector<std::uint8_t>& bytes) {
  switch (format) {
    case GfxFormat::A8R8G8B8:
    case GfxFormat::A8B8G8R8: return AllWordsHaveBits<std::uint32_t>(bytes, 0xFF000000u);
    case GfxFormat::A4R4G4B4: return AllWordsHaveBits<std::uint16_t>(bytes, 0xF000u);
    default: return true;
  }
}

GfxColor GfxReadTexel(GfxFormat format, const std::uint8_t* texel) {
  const std::uint32_t value = ReadLittle(texel, GfxTexelBytes(format));
  switch (format) {
    case GfxFormat::A8R8G8B8: return value;
    case GfxFormat::A8B8G8R8: return SwapRedAndBlue(value);
    case GfxFormat::X8R8G8B8:
    case GfxFormat::R8G8B8: return value | 0xFF000000u;
    case GfxFormat::R5G6B5:
      return GfxPackColor(255, Widen(value >> 11, 5), Widen((value >> 5) & 0x3F, 6),
                          Widen(value & 0x1F, 5));
    case GfxFormat::A4R4G4B4:
      return GfxPackColor(Widen(value >> 12, 4), Widen((value >> 8) & 0xF, 4),
                          Widen((value >> 4) & 0xF, 4), Widen(value & 0xF, 4));
    default: return 0;
  }
}

void GfxWriteTexel(GfxFormat format, GfxColor color, std::uint8_t* texel) {
  std::uint32_t value = 0;
  switch (format) {
    case GfxFormat::A8R8G8B8: value = color; break;
    case GfxFormat::A8B8G8R8: value = SwapRedAndBlue(color); break;
    case GfxFormat::X8R8G8B8: value = color | 0xFF000000u; break;
    case GfxFormat::R8G8B8: value = color & 0xFFFFFF; break;
    case GfxFormat::R5G6B5:
      value = (Narrow(GfxRedOf(color), 5) << 11) | (Narrow(GfxGreenOf(color), 6) << 5) |
              Narrow(GfxBlueOf(color), 5);
      break;
    case GfxFormat::A4R4G4B4:
      value = (Narrow(GfxAlphaOf(color), 4) << 12) | (Narrow(GfxRedOf(color), 4) << 8) |
              (Narrow(GfxGreenOf(color), 4) << 4) | Narrow(GfxBlueOf(color), 4);
      break;
    default: return;
  }
  WriteLittle(value, GfxTexelBytes(format), texel);
}

GfxGlTexelFormat GfxGlTexelFormatOf(GfxFormat format) {
  // The little-endian words of Direct3D's formats name their channels from the top bit down,
  // which is GL's BGRA order read from the lowest byte (or the reversed packed types).
  switch (format) {
    case GfxFormat::A8R8G8B8:
    case GfxFormat::X8R8G8B8: return {GL_BGRA, GL_UNSIGNED_BYTE};
    case GfxFormat::A8B8G8R8: return {GL_RGBA, GL_UNSIGNED_BYTE};
    case GfxFormat::R8G8B8: return {GL_BGR, GL_UNSIGNED_BYTE};
    case GfxFormat::R5G6B5: return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case GfxFormat::A4R4G4B4: return {GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
    default: return {};
  }
}

void GfxAllocateTargetStorage(std::uint32_t width, std::uint32_t height) {
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
               0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, nullptr);
}

void GfxPrepareGlTexture(GLenum target, std::uint32_t levelCount, GfxFormat format) {
  glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
  glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levelCount) - 1);
  glTexParameteri(target, GL_TEXTURE_SWIZZLE_A, GfxFormatHasAlpha(format) ? GL_ALPHA : GL_ONE);
}

GfxGlTextureBindingGuard::GfxGlTextureBindingGuard(GLenum target) : target_(target) {
  glGetIntegerv(target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_BINDING_CUBE_MAP : GL_TEXTURE_BINDING_2D,
                &previous_);
}

GfxGlTextureBindingGuard::~GfxGlTextureBindingGuard() {
  glBindTexture(target_, static_cast<GLuint>(previous_));
}

}  // namespace Platform

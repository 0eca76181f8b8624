// The table of every image, sound and video the generator makes: a Windows-style name relative to
// the game's base folder, and the function that makes its content (a sound is written as FLAC
// when its name ends in ".flac", else as WAV; a video is made as finished file bytes). New data is
// one more entry.
// Depends on ProceduralTexture and SoundSynth.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "ProceduralTexture.h"
#include "SoundSynth.h"

namespace DataGen {

using MakeTexture = GfxPixels (*)();
using MakeSound = PcmSound (*)();
using MakeFileBytes = std::vector<std::uint8_t> (*)();

struct GeneratedFile {
  std::string_view name;  // backslashes, as the game's data files spell names
  std::variant<MakeTexture, MakeSound, MakeFileBytes> make;
};

std::span<const GeneratedFile> GeneratedFiles();

}  // namespace DataGen

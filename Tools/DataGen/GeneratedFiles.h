// The table of every image and sound the generator makes: a Windows-style name relative to the
// game's base folder, and the function that makes its content (a sound is written as FLAC when
// its name ends in ".flac", else as WAV). New data is one more entry.
// Depends on ProceduralTexture and SoundSynth.
#pragma once

#include "ProceduralTexture.h"
#include "SoundSynth.h"

#include <span>
#include <string_view>
#include <variant>

namespace DataGen {

using MakeTexture = GfxPixels (*)();
using MakeSound = PcmSound (*)();

struct GeneratedFile {
  std::string_view name;  // backslashes, as the game's data files spell names
  std::variant<MakeTexture, MakeSound> make;
};

std::span<const GeneratedFile> GeneratedFiles();

}  // namespace DataGen

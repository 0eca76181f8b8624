// The RIFF/WAVE file image of a mono 16-bit PCM sound.
// Depends on SoundSynth.
#pragma once

#include "SoundSynth.h"

#include <cstdint>
#include <vector>

namespace DataGen {

std::vector<std::uint8_t> EncodeWav(const PcmSound& sound);

}  // namespace DataGen

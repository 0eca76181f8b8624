// The RIFF/WAVE file image of a mono 16-bit PCM sound.
// Depends on SoundSynth.
#pragma once

#include <cstdint>
#include <vector>

#include "SoundSynth.h"

namespace DataGen {

std::vector<std::uint8_t> EncodeWav(const PcmSound& sound);

}  // namespace DataGen

// The FLAC file image of a mono 16-bit PCM sound, encoded with FFmpeg's own FLAC encoder, for the
// game's music. The same sound always gives the same bytes.
// Depends on SoundSynth, FFmpeg (libavcodec) and Platform/Media's writer.
#pragma once

#include <cstdint>
#include <vector>

#include "SoundSynth.h"

namespace DataGen {

// Empty when the encoder is missing or refuses the sound.
std::vector<std::uint8_t> EncodeFlac(const PcmSound& sound);

}  // namespace DataGen

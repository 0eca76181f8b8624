// The game's music, synthesised: a sixteen-second piece in A minor that loops seamlessly (bass,
// arpeggio, pad and drums over Am, F, C, G), played in the menu and in the race.
// Depends on SoundSynth.
#pragma once

#include "SoundSynth.h"

namespace DataGen {

PcmSound ThemeMusic();

}  // namespace DataGen

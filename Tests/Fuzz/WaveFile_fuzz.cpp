// Fuzz target: bytes as a WAV file into the sound engine's reader, for a 3D sound within the
// whole sample budget; a file it cannot play is the one error it may raise, and a sound it answers
// is mono and holds no more samples than the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Engine/Vantor3DSoundEngine.h"
#include "Support/MemoryFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ZindarTest::MemoryFile file({reinterpret_cast<const char*>(data), size});
  try {
    const TWaveSound wave = ReadWaveFile(file.Path(), true, TDirectSound3D::kSampleMemoryBudget);
    if (wave.format.channels != 1 || wave.samples.size() > size) std::abort();
  } catch (const EDXSoundError&) {
  }
  return 0;
}

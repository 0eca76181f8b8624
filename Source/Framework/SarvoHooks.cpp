// The framework's hooks into the engine; empty until the engine installs them.
#include "Framework/SarvoHooks.h"

// The local static is built on first use, so the hooks can be reached even during static
// initialization.
TSarvoHooks& SarvoHooks() {
  static TSarvoHooks hooks;
  return hooks;
}

void SarvoWriteLog(const std::string& line) {
  if (SarvoHooks().WriteLog) SarvoHooks().WriteLog(line);
}

// Without an installed hook the answer is false, so every mode counts as unsupported.
bool SarvoDisplayModeSupported(int width, int height, int bitsPerPixel) {
  return SarvoHooks().DisplayModeSupported &&
         SarvoHooks().DisplayModeSupported(width, height, bitsPerPixel);
}

void SarvoReleaseDeviceTextures() {
  if (SarvoHooks().ReleaseDeviceTextures) SarvoHooks().ReleaseDeviceTextures();
}

void SarvoRestoreDeviceTextures() {
  if (SarvoHooks().RestoreDeviceTextures) SarvoHooks().RestoreDeviceTextures();
}

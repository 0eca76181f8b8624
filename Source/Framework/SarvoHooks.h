// The four calls the framework makes into the engine, installed by the engine at start-up so that
// the framework library never links the engine: writing a log line, asking whether a display mode
// is offered, releasing device textures before a device reset and restoring them after it.
#pragma once

#include <functional>
#include <string>

struct TSarvoHooks {
  std::function<void(const std::string&)> WriteLog;
  std::function<bool(int width, int height, int bitsPerPixel)> DisplayModeSupported;
  std::function<void()> ReleaseDeviceTextures;
  std::function<void()> RestoreDeviceTextures;
};

// The program-wide hooks; every member may be empty, and the framework then skips the call.
TSarvoHooks& SarvoHooks();

// Convenience wrappers that skip an empty hook.
void SarvoWriteLog(const std::string& line);
bool SarvoDisplayModeSupported(int width, int height, int bitsPerPixel);
void SarvoReleaseDeviceTextures();
void SarvoRestoreDeviceTextures();

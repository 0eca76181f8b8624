// The engine the map and definition-file targets read into: one per process, made on the headless
// drivers without Init (so without a device), reading the meshes and descriptions a text names
// from the game's own data.
#pragma once

#include <cstdlib>

#include "Engine/Vantor3DEngine.h"
#include "Engine/Vantor3DLog.h"
#include "Platform/App/Application.h"

inline TVantor3D_Engine& DevicelessFuzzEngine() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("ALSOFT_DRIVERS", "null", 0);
  setenv("ZINDAR_MESSAGE_BOXES", "stderr", 0);  // no box ever waits for a click
  CreateLogForm();
  static Platform::Form form{"fuzz", 64, 64};
  static TVantor3D_Engine engine(&form, ZINDAR_SOURCE_DIR "/Data/");
  return engine;
}

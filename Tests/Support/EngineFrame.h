// One whole engine frame as the main window runs it (begin, frame, end), answering the picture it
// presented, for the engine's and the game's pixel tests. Depends on the engine object and screen.
#pragma once

#include <utility>

#include "Engine/Vantor3DEngine.h"
#include "Framework/SarvoScreen.h"
#include "Platform/Gfx/GfxTypes.h"

namespace ZindarTest {

inline Platform::GfxPixels PresentedFrame(TVantor3D_Engine& engine, float dt = 1.0f / 60) {
  Platform::GfxPixels picture;
  engine.BeginFrame();
  engine.Frame(dt);
  engine.Screen->CaptureNextPresent([&](Platform::GfxPixels p) { picture = std::move(p); });
  engine.EndFrame();
  return picture;
}

}  // namespace ZindarTest

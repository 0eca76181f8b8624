/*
 * Runs waiting window messages once the interval has passed, reading the clock only at larger
 * steps or every 64th plain one.
 */
#include "Engine/Vantor3DPendingMessages.h"

#include "Platform/App/Application.h"

void TVantor3D_PendingMessages::Poll(bool endedSomething) {
  if (!endedSomething && ++stepsSinceClock_ < kStepsPerClock) return;
  stepsSinceClock_ = 0;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_ < kInterval) return;
  last_ = now;
  Platform::Application::Instance().ProcessMessages();
}

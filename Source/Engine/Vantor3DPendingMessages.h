// Lets pending window messages run during long work on the main thread (a map load, a lightmap
// bake), so that the window stays responsive. The messages are looked at when a few
// milliseconds have passed rather than at every step: a large map has hundreds of thousands of
// lines, and each look at the event queue is a system call.
// Depends on the application's message processing.
#pragma once

#include <chrono>

class TVantor3D_PendingMessages {
 public:
  // One step of the work. The clock is read at every step that ends something larger (a
  // section, a triangle) and after every few plain steps.
  void Poll(bool endedSomething);

 private:
  static constexpr std::chrono::milliseconds kInterval{5};
  static constexpr int kStepsPerClock = 64;
  std::chrono::steady_clock::time_point last_{};
  int stepsSinceClock_ = 0;
};

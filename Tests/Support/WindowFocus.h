// Tests that read the foreground input devices give their window the input focus, as a window
// manager gives it to a window that appears: under a display without one no window ever gets
// it, and the devices read nothing. (Under the headless drivers every window counts as focused.)
#pragma once

#include <gtest/gtest.h>

#include "Platform/App/WindowHandle.h"
#include "Platform/Input/FocusWatch.h"
#include "Platform/Input/InjectedInput.h"

namespace ZindarTest {

// After the input component exists, since it hears of focus from the event.
inline void GiveInputFocus(Platform::WindowHandle window) {
  ASSERT_TRUE(Platform::Input::PushWindowFocus(window, true));
}

// Without a window manager each window SDL shows takes the input focus, so on a display shared
// with other test programs one of theirs can take it while a test holds keys, and the devices
// then drop the held keys. A test that holds keys over many frames asks this watch before it
// checks their effect. Every loss counts: the tests that keep one never push a loss themselves.
class FocusTakenWatch {
 public:
  explicit FocusTakenWatch(Platform::WindowHandle window)
      : watch_(window, [this](bool gained) { taken_ = taken_ || !gained; }) {}
  bool Taken() const { return taken_; }

 private:
  bool taken_ = false;
  Platform::Input::FocusWatch watch_;
};

}  // namespace ZindarTest

// In a test body, after its keys were held: the display's focus went to another program.
#define ZINDAR_SKIP_IF_FOCUS_TAKEN(watch) \
  if ((watch).Taken())                    \
  GTEST_SKIP() << "another program on the display took the input focus while keys were held"

// Tests that read the foreground input devices give their window the input focus, as a window
// manager gives it to a window that appears: under a display without one no window ever gets
// it, and the devices read nothing. (Under the headless drivers every window counts as focused.)
#pragma once

#include <gtest/gtest.h>

#include "Platform/App/WindowHandle.h"
#include "Platform/Input/InjectedInput.h"

namespace ZindarTest {

// After the input component exists, since it hears of focus from the event.
inline void GiveInputFocus(Platform::WindowHandle window) {
  ASSERT_TRUE(Platform::Input::PushWindowFocus(window, true));
}

}  // namespace ZindarTest

// The acquisition rules every input device shares. A device reads only while acquired; a
// foreground device can be acquired only while its window is active and loses acquisition when
// the window is deactivated, which its next read reports once as "input lost". The owner tells
// the device when its window gains or loses focus, so that one watch decides for all devices.
#pragma once

#include <cstdint>

#include "Platform/App/WindowHandle.h"

namespace Platform::Input {

struct CooperativeLevel {
  bool exclusive = false;  // keep the device to this program (grab it) while acquired
  bool foreground = true;  // read only while the window is active
};

enum class ReadResult { Ok, InputLost, NotAcquired };

// Whether a window has input focus now; a headless video driver gives windows no focus of their
// own, so there every window counts as active until a focus event says otherwise.
bool WindowHasInputFocus(WindowHandle window);

class InputDevice {
 public:
  InputDevice(WindowHandle window, CooperativeLevel level, bool windowActive);
  virtual ~InputDevice();
  InputDevice(const InputDevice&) = delete;
  InputDevice& operator=(const InputDevice&) = delete;

  // Answers false (and stays unacquired) when the cooperative level forbids it now.
  bool Acquire();
  void Unacquire();
  bool Acquired() const { return acquired_; }
  void SetWindowActive(bool active);

 protected:
  // Ok when a read may go ahead; a lost acquisition is reported by the first read after it.
  ReadResult ReadAllowed();
  void LoseAcquisition();
  // False while the hardware is gone (an unplugged controller).
  virtual bool Available() const { return true; }
  WindowHandle Window() const { return window_; }
  const CooperativeLevel& Level() const { return level_; }
  // Relative data restarts at acquisition; exclusive devices grab and release here.
  virtual void OnAcquire() {}
  virtual void OnUnacquire() {}

 private:
  WindowHandle window_;
  CooperativeLevel level_;
  bool windowActive_;
  bool acquired_ = false;
  bool lost_ = false;
};

}  // namespace Platform::Input

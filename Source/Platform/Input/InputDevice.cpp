// Acquisition and the foreground rule shared by the keyboard, the mouse and the joysticks.
#include "Platform/Input/InputDevice.h"

#include <SDL.h>

#include <cstring>

#include "Platform/App/SdlWindow.h"

namespace Platform::Input {

bool WindowHasInputFocus(WindowHandle window) {
  if (window == nullptr) return false;
  if ((SDL_GetWindowFlags(SdlWindowOf(window)) & SDL_WINDOW_INPUT_FOCUS) != 0) return true;
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr &&
         (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

InputDevice::InputDevice(WindowHandle window, CooperativeLevel level, bool windowActive)
    : window_(window), level_(level), windowActive_(windowActive) {}

// Devices that grab unacquire in their own destructors, where OnUnacquire still reaches them.
InputDevice::~InputDevice() = default;

bool InputDevice::Acquire() {
  if (acquired_) return true;
  if ((level_.foreground && !windowActive_) || !Available()) return false;
  acquired_ = true;
  lost_ = false;
  OnAcquire();
  return true;
}

void InputDevice::Unacquire() {
  if (!acquired_) return;
  acquired_ = false;
  OnUnacquire();
}

void InputDevice::SetWindowActive(bool active) {
  windowActive_ = active;
  if (!active && level_.foreground) LoseAcquisition();
}

void InputDevice::LoseAcquisition() {
  if (!acquired_) return;
  Unacquire();
  lost_ = true;
}

ReadResult InputDevice::ReadAllowed() {
  if (acquired_) return ReadResult::Ok;
  if (lost_) {
    lost_ = false;
    return ReadResult::InputLost;
  }
  return ReadResult::NotAcquired;
}

}  // namespace Platform::Input
